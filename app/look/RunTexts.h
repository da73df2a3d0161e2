// The texts in which the window tells of a run: a line's fault, the running indicator, a long
// text cut to what can be shown.
#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QString>
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/Variant.h"

namespace app {

// "Строка N: text", as the output panel and the line under the editor write a fault.
QString LineText(int32_t line, const QString& text);

// "Выполняется… 1 234 567 шагов, 2,1 с": the run's steps (statements and rounds of loops, as
// every front end counts them), and its time.
QString ProgressText(uint64_t steps, int64_t milliseconds);
// "1 шаг", "3 шага", "1 234 шагов".
QString StepsText(uint64_t steps);

// A number with its thousands apart, as Russian writes it: "1 234 567".
QString Grouped(uint64_t number);

// A text as a line of the output panel or a box shows it: longer than `longest` characters,
// it is cut there and its length stated ("… (всего 10 485 760 символов)"). Only what is shown
// is converted.
QString PanelLine(const rtl::AnsiString& text, size_t longest);

// How much of a pause's value, and of the text that made it, the line under the editor shows.
constexpr size_t kLongestStatusText = 200;

// A value as a pause shows it under the editor: a string in quotes, so that its blanks, or its
// emptiness, show; cut after `longest` characters as PanelLine cuts a line.
QString PauseValueText(const rtl::Variant& value, size_t longest);

// A tooltip that fits `room` (the screen): the text in lines that fit its width, as many as
// fit its height, and "…" where it is cut.
QString FitToolTip(const QString& text, const QFontMetrics& metrics, QSize room);

} // namespace app
