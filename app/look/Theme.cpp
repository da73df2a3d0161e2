/*
 * Builds both colour sets from one table and derives the Qt palettes from them. A ThemeChoice goes
 * through ThemeFor to one of two shared Theme objects, the palette's own lightness deciding for
 * System; EditorPalette and WindowPalette then turn that theme into palettes. The two objects are
 * made on first use and handed out by const reference, so an address tells which theme it is, and
 * WindowPalette relies on that. ContrastRatio and CodeFont work without a theme.
 */
#include "app/look/Theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Both sets side by side, a colour a row: light, dark.
struct ColourRow {
    // Points to the member of Theme that the row fills. MakeTheme sets just the members named in
    // the table, so a new colour without a row would stay an invalid QColor.
    QColor Theme::*Field;
    const char *Light, *Dark;
};
constexpr ColourRow kColours[] = {
    {&Theme::Background, "#ffffff", "#1e1e1e"},
    {&Theme::Text, "#1a1a1a", "#dcdcdc"},
    {&Theme::Margin, "#f0f0f0", "#252526"},
    {&Theme::LineNumber, "#505050", "#a8a8a8"},
    {&Theme::Keyword, "#00008c", "#7cb8ff"},
    {&Theme::Operator, "#7a003d", "#f0a0d0"},
    {&Theme::String, "#005c00", "#90d890"},
    {&Theme::Number, "#7f3f00", "#f0b878"},
    {&Theme::Comment, "#555555", "#b4b4b4"},
    {&Theme::Error, "#a80000", "#ff9a90"},
    {&Theme::FaultMark, "#ffd9d9", "#4a1f1f"},
    {&Theme::PauseMark, "#ffeb99", "#4a4000"},
    {&Theme::PartnersMark, "#cdebcd", "#1f4027"},
    {&Theme::ChangedValue, "#ffeb99", "#4a4000"},
    {&Theme::FaultUnderline, "#c80000", "#ff6666"},
    {&Theme::WarningUnderline, "#8c5a00", "#e6b800"},
    {&Theme::Breakpoint, "#c81e1e", "#ff6b6b"},
};
// The heat of line counts, from the least to the most.
constexpr const char* kLightHeat[] = {"#ffefd6", "#ffe4c0", "#ffd8a8", "#ffcd90", "#ffc27a"};
constexpr const char* kDarkHeat[] = {"#2a2620", "#33291a", "#3d2d14", "#47300f", "#52330a"};
// MakeTheme indexes both tables by the size of Theme::Heat; a shorter table would be read past its
// end.
static_assert(std::size(kLightHeat) == std::tuple_size_v<decltype(Theme::Heat)>);
static_assert(std::size(kDarkHeat) == std::tuple_size_v<decltype(Theme::Heat)>);

Theme MakeTheme(bool dark) {
    Theme theme;
    for (const ColourRow& row : kColours)
        theme.*row.Field = QColor(dark ? row.Dark : row.Light);
    for (size_t i = 0; i < theme.Heat.size(); ++i)
        theme.Heat[i] = QColor(dark ? kDarkHeat[i] : kLightHeat[i]);
    return theme;
}

// A colour channel's share of the light, as WCAG defines relative luminance.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    // redF() and its fellows give channels from 0 to 1, the range that Linear expects, not 0 to
    // 255.
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

} // namespace

const QColor& Theme::HeatOf(long long count, long long most) const {
    const long long steps = static_cast<long long>(Heat.size());
    // A line that never ran gets the weakest shade, not none; this also keeps a zero `most` out of
    // the division.
    if (count <= 0 || most <= 0) return Heat.front();
    // Rounds up, then counts from zero. With five shades and `most` 100, counts 1 to 20 give 0, 21
    // gives 204 / 100 - 1 = 1, and 100 gives 4. When `most` is small, shades are skipped: of 3,
    // the counts 1, 2, 3 give 1, 3, 4.
    const long long step = (std::min(count, most) * steps + most - 1) / most - 1;
    return Heat[static_cast<size_t>(std::clamp(step, 0LL, steps - 1))];
}

const Theme& LightTheme() {
    static const Theme theme = MakeTheme(false);
    return theme;
}

const Theme& DarkTheme() {
    static const Theme theme = MakeTheme(true);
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

std::optional<ThemeChoice> ThemeChoiceFromKey(const QString& key) {
    // Compares with what ThemeChoiceKey writes, so the two directions cannot drift apart. A new
    // choice must join this list too, or its saved key would not be read back. Case matters:
    // "Dark" gives none.
    for (ThemeChoice choice : {ThemeChoice::Light, ThemeChoice::Dark, ThemeChoice::System})
        if (key == ThemeChoiceKey(choice)) return choice;
    return std::nullopt;
}

bool IsDarkPalette(const QPalette& palette) {
    // Compares the palette's two colours with each other, not with a fixed threshold; equal
    // lightness counts as light.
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

const Theme& ThemeFor(ThemeChoice choice) {
    // Asks for the palette in force at the moment of the call, so one that the program has set
    // itself decides for System as well.
    return ThemeFor(choice, QGuiApplication::palette());
}

QPalette EditorPalette(const Theme& theme, QPalette palette) {
    // Each group is set, so that the editor keeps the theme's colours when its window loses focus
    // or it is disabled. Roles not named here stay as the caller's palette has them.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, theme.Background);
        palette.setColor(group, QPalette::Text, theme.Text);
        palette.setColor(group, QPalette::Window, theme.Margin);
        palette.setColor(group, QPalette::PlaceholderText, theme.LineNumber);
    }
    return palette;
}

QPalette WindowPalette(const Theme& theme) {
    // Compares addresses, not colours: `theme` must be the object DarkTheme() returns, as a copy
    // of it would get the light roles.
    const bool dark = &theme == &DarkTheme();
    struct Role {
        QPalette::ColorRole role;
        const char *light, *dark;
    };
    static constexpr Role kRoles[] = {
        {QPalette::Window, "#ececec", "#2d2d30"},
        {QPalette::WindowText, "#1a1a1a", "#e0e0e0"},
        {QPalette::Button, "#e4e4e4", "#353538"},
        {QPalette::ButtonText, "#1a1a1a", "#e0e0e0"},
        {QPalette::AlternateBase, "#f4f4f4", "#262628"},
        {QPalette::ToolTipBase, "#ffffdc", "#3a3a3d"},
        {QPalette::ToolTipText, "#1a1a1a", "#e0e0e0"},
        {QPalette::Highlight, "#2a64a8", "#2f65a8"},
        {QPalette::HighlightedText, "#ffffff", "#ffffff"},
        {QPalette::BrightText, "#ffffff", "#ffffff"},
        {QPalette::Link, "#0b57b0", "#7cb8ff"},
        {QPalette::LinkVisited, "#6a1b9a", "#d0a0ff"},
        {QPalette::Light, "#ffffff", "#505054"},
        {QPalette::Midlight, "#f5f5f5", "#404043"},
        {QPalette::Mid, "#b8b8b8", "#2a2a2c"},
        {QPalette::Dark, "#a0a0a0", "#202022"},
        {QPalette::Shadow, "#767676", "#141414"},
    };
    QPalette palette;
    for (const Role& role : kRoles)
        palette.setColor(role.role, QColor(dark ? role.dark : role.light));
    palette.setColor(QPalette::Base, theme.Background);
    palette.setColor(QPalette::Text, theme.Text);
    palette.setColor(QPalette::PlaceholderText, theme.LineNumber);
    const QColor disabled(dark ? "#a6a6a6" : "#5c5c5c");
    // Must follow the calls above: setColor without a group writes all groups, the disabled one
    // too, and would wipe these colours out.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QFont CodeFont(int pointSize) {
    const QString preferred = QStringLiteral("DejaVu Sans Mono");
    // Looks the family up first, because a QFont made with a missing name quietly falls back to
    // some other font, perhaps not a fixed-width one.
    QFont font = QFontDatabase::families().contains(preferred)
                     ? QFont(preferred)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    const int size = pointSize > 0 ? pointSize : QApplication::font().pointSize();
    font.setPointSize(size > 0 ? size : 10); // an application font set in pixels has no points
    return font;
}

} // namespace app
