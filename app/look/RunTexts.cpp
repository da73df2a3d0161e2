/*
 * Turns a run's numbers and CP1251 texts into the Russian strings the window displays. Counts pass
 * through Grouped for their thousands and Counted for the noun's form. Long values are cut by
 * length while still one byte a character, and LengthNote adds the full length; FitToolTip cuts by
 * measured width and height instead.
 */
#include "app/look/RunTexts.h"

#include <QLocale>

#include "app/look/QtText.h"
#include "interpreter/Errors.h"

namespace app {
namespace {

const QLocale& Russian() {
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian;
}

// The form of a noun after `count`: 1 шаг, 2 шага, 5 шагов, 21 шаг.
QString Counted(uint64_t count, const QString& one, const QString& few, const QString& many) {
    const uint64_t last = count % 10, lastTwo = count % 100;
    if (last == 1 && lastTwo != 11) return one;
    // 12 to 14 take the third form in spite of their last digit: 12 шагов and 112 шагов, but 22
    // шага.
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return few;
    return many;
}

} // namespace

QString LineText(int32_t line, const QString& text) {
    return ToQt(ruscript::LineLabel(line)) + QStringLiteral(": ") + text;
}

QString Grouped(uint64_t number) {
    QString digits = QString::number(number);
    // Goes from the right, so that an insertion leaves the positions still to come unmoved:
    // 1234567 gets its spaces at 4, then at 1.
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QChar(0x00A0)); // a space that never breaks the number apart
    return digits;
}

QString StepsText(uint64_t steps) {
    return Grouped(steps) + u' ' +
           Counted(steps, QStringLiteral("шаг"), QStringLiteral("шага"), QStringLiteral("шагов"));
}

QString ProgressText(uint64_t steps, int64_t milliseconds) {
    return QStringLiteral("Выполняется… %1, %2 с")
        .arg(StepsText(steps),
             Russian().toString(static_cast<double>(milliseconds) / 1000.0, 'f', 1));
}

// " (всего 10 485 760 символов)"
QString LengthNote(size_t length) {
    return QStringLiteral(" (всего %1 %2)")
        .arg(Grouped(length), Counted(length, QStringLiteral("символ"), QStringLiteral("символа"),
                                      QStringLiteral("символов")));
}

QString PanelLine(const rtl::AnsiString& text, size_t longest) {
    if (text.size() <= longest) return ToQt(text);
    return ToQt(rtl::AnsiString(text.View().substr(0, longest))) + u'…' + LengthNote(text.size());
}

QString PauseValueText(const rtl::Variant& value, size_t longest) {
    const rtl::AnsiString text = rtl::VarToStr(value);
    if (!value.IsString()) return PanelLine(text, longest);
    if (text.size() <= longest) return u'\'' + ToQt(text) + u'\'';
    return u'\'' + ToQt(rtl::AnsiString(text.View().substr(0, longest))) + QStringLiteral("…'") +
           LengthNote(text.size());
}

QString FitToolTip(const QString& text, const QFontMetrics& metrics, QSize room) {
    const int width = std::max(room.width() * 3 / 4, 100);
    // At least one line, whatever the room: a height of 800 with a line spacing of 16 gives 600 /
    // 16 = 37 lines.
    const int most = std::max(room.height() * 3 / 4 / std::max(metrics.lineSpacing(), 1), 1);
    QString fitted;
    int lines = 1, used = 0;
    for (const QChar ch : text) {
        // A line break counts as wider than a whole line, so it takes the same path as a full line
        // and is held to the same limit.
        const int advance = ch == u'\n' ? width + 1 : metrics.horizontalAdvance(ch);
        if (used + advance > width) {
            if (++lines > most) return fitted + u'…';
            fitted += u'\n';
            used = 0;
            if (ch == u'\n') continue;
        }
        fitted += ch;
        used += advance;
    }
    return fitted;
}

} // namespace app
