// "Справка › Примеры": the shipped examples by file name, each named by its first comment line
// up to its colon, with a letter of its own underlined; what it teaches, and its file, in its
// tooltip. Filled anew as the menu opens.
#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace app {

// `text` with its first letter not yet in `taken` underlined ("&"), which it adds to `taken`;
// a word's first letter first. None left: the text as it is.
QString WithMnemonic(const QString& text, QString& taken);

// The menu holds the examples, enabled or not; choosing one tells `open` its file.
void FillExamplesMenu(QMenu& menu, bool enabled, const std::function<void(const QString&)>& open);

} // namespace app
