/*
 * Builds a light and a dark colour set, each once, on first use, and hands out references to them.
 * ThemeFor picks one by the user's choice or, for the system's, by comparing the palette's own
 * background and text. The set picked can then be turned into an editor's palette, or asked for
 * the shade of a line's run count. Beside these stand the texts and keys of the choices, the
 * contrast of two colours and the font for code.
 */
#include "app/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace app {
namespace {

Theme MakeLight() {
    Theme t;
    t.Background = QColor("#ffffff");
    t.Text = QColor("#1a1a1a");
    t.Margin = QColor("#f0f0f0");
    t.LineNumber = QColor("#505050");
    t.Keyword = QColor("#00008c");
    t.Operator = QColor("#7a003d");
    t.String = QColor("#005c00");
    t.Number = QColor("#7f3f00");
    t.Comment = QColor("#555555");
    t.Error = QColor("#a80000");
    t.FaultMark = QColor("#ffd9d9");
    t.PauseMark = QColor("#ffeb99");
    t.PartnersMark = QColor("#cdebcd");
    t.ChangedValue = QColor("#ffeb99");
    t.FaultUnderline = QColor("#c80000");
    t.WarningUnderline = QColor("#8c5a00");
    t.Breakpoint = QColor("#c81e1e");
    // Weakest shade first: HeatOf picks by position, so the order carries the meaning.
    t.Heat = {QColor("#ffefd6"), QColor("#ffe4c0"), QColor("#ffd8a8"), QColor("#ffcd90"),
              QColor("#ffc27a")};
    return t;
}

Theme MakeDark() {
    Theme t;
    t.Background = QColor("#1e1e1e");
    t.Text = QColor("#dcdcdc");
    t.Margin = QColor("#252526");
    t.LineNumber = QColor("#a8a8a8");
    t.Keyword = QColor("#7cb8ff");
    t.Operator = QColor("#f0a0d0");
    t.String = QColor("#90d890");
    t.Number = QColor("#f0b878");
    t.Comment = QColor("#b4b4b4");
    t.Error = QColor("#ff9a90");
    t.FaultMark = QColor("#4a1f1f");
    t.PauseMark = QColor("#4a4000");
    t.PartnersMark = QColor("#1f4027");
    t.ChangedValue = QColor("#4a4000");
    t.FaultUnderline = QColor("#ff6666");
    t.WarningUnderline = QColor("#e6b800");
    t.Breakpoint = QColor("#ff6b6b");
    t.Heat = {QColor("#2a2620"), QColor("#33291a"), QColor("#3d2d14"), QColor("#47300f"),
              QColor("#52330a")};
    return t;
}

// A colour channel's share of the light, as WCAG defines relative luminance.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

} // namespace

// Rounds the share of `most` up to a step: with five shades and most 100, counts 1 to 20 take the
// first shade, 21 the second ((105 + 99) / 100 - 1 = 1) and 100 the last. A count above `most` is
// taken as `most`.
const QColor& Theme::HeatOf(long long count, long long most) const {
    const long long steps = static_cast<long long>(Heat.size());
    if (count <= 0 || most <= 0) return Heat.front();
    const long long step = (std::min(count, most) * steps + most - 1) / most - 1;
    return Heat[static_cast<size_t>(std::clamp(step, 0LL, steps - 1))];
}

const Theme& LightTheme() {
    static const Theme theme = MakeLight();
    return theme;
}

const Theme& DarkTheme() {
    static const Theme theme = MakeDark();
    return theme;
}

QString ThemeChoiceText(ThemeChoice choice) {
    switch (choice) {
    case ThemeChoice::Light: return QStringLiteral("Светлая");
    case ThemeChoice::Dark: return QStringLiteral("Тёмная");
    case ThemeChoice::System: return QStringLiteral("Как в системе");
    }
    return {};
}

QString ThemeChoiceKey(ThemeChoice choice) {
    switch (choice) {
    case ThemeChoice::Light: return QStringLiteral("light");
    case ThemeChoice::Dark: return QStringLiteral("dark");
    case ThemeChoice::System: return QStringLiteral("system");
    }
    return {};
}

// Tries each choice's own key, so that reading and writing share one spelling. The match is exact,
// case included; an unknown key gives nothing.
std::optional<ThemeChoice> ThemeChoiceFromKey(const QString& key) {
    for (ThemeChoice choice : {ThemeChoice::Light, ThemeChoice::Dark, ThemeChoice::System})
        if (key == ThemeChoiceKey(choice)) return choice;
    return std::nullopt;
}

// Equal lightness counts as light, the comparison being strict.
bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Base).lightnessF() < palette.color(QPalette::Text).lightnessF();
}

const Theme& ThemeFor(ThemeChoice choice, const QPalette& palette) {
    switch (choice) {
    case ThemeChoice::Light: return LightTheme();
    case ThemeChoice::Dark: return DarkTheme();
    case ThemeChoice::System: break;
    }
    return IsDarkPalette(palette) ? DarkTheme() : LightTheme();
}

// Works on a copy and sets all three groups, so that an editor without focus keeps its colours.
// Other roles stay as they came. TMemo paints its line-number strip from Window and
// PlaceholderText.
QPalette EditorPalette(const Theme& theme, QPalette palette) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, theme.Background);
        palette.setColor(group, QPalette::Text, theme.Text);
        palette.setColor(group, QPalette::Window, theme.Margin);
        palette.setColor(group, QPalette::PlaceholderText, theme.LineNumber);
    }
    return palette;
}

// The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal colours
// 1; the 0.05 also keeps the divisor above zero.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QFont CodeFont(int pointSize) {
    const QString preferred = QStringLiteral("DejaVu Sans Mono");
    QFont font = QFontDatabase::families().contains(preferred)
                     ? QFont(preferred)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Zero or less asks for the application's own size.
    const int size = pointSize > 0 ? pointSize : QApplication::font().pointSize();
    font.setPointSize(size > 0 ? size : 10); // an application font set in pixels has no points
    return font;
}

} // namespace app
