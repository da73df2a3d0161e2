// The editor's colours and its code font. Two sets, light and dark, each readable on its own
// background (every colour drawn as text or over text has a contrast of at least 4.5:1 with
// what lies behind it); the set is chosen by the user or by the lightness of the palette.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <array>
#include <optional>

namespace app {

struct Theme {
    // The editor's own background and plain text, and the line-number margin.
    QColor Background, Text, Margin, LineNumber;
    // The highlighter's colours by kind of token (keywords bold, comments italic).
    QColor Keyword, Operator, String, Number, Comment, Error;
    // Marks behind the text: a run's fault, a pause, the partners of a block keyword or a
    // parenthesis, a variable the last step changed.
    QColor FaultMark, PauseMark, PartnersMark, ChangedValue;
    // Lines over or beside the text: the check's wavy underlines (faults, warnings) and a
    // breakpoint's dot in the margin.
    QColor FaultUnderline, WarningUnderline, Breakpoint;
    // How often a line ran, from the least to the most, as shading behind its text.
    std::array<QColor, 5> Heat;

    // The shade of `count` among counts up to `most` (both above zero): the scale's steps
    // share the range evenly, the largest count getting the strongest shade.
    const QColor& HeatOf(long long count, long long most) const;
};

const Theme& LightTheme();
const Theme& DarkTheme();

// "Вид › Тема": what the user chose, in the menu's order.
enum class ThemeChoice { Light, Dark, System };
QString ThemeChoiceText(ThemeChoice choice); // "Светлая", "Тёмная", "Как в системе"
// The choice as a settings value ("light", "dark", "system") and back; anything else: none.
QString ThemeChoiceKey(ThemeChoice choice);
std::optional<ThemeChoice> ThemeChoiceFromKey(const QString& key);

// A palette is dark when its base (the editor's background) is darker than its text.
bool IsDarkPalette(const QPalette& palette);
const Theme& ThemeFor(ThemeChoice choice, const QPalette& palette);
// The same for the application's palette.
const Theme& ThemeFor(ThemeChoice choice);

// The editor's palette under a theme: `palette` with its base, text and window colours taken
// from the theme, so that the text and the marks stand on the background they were made for.
QPalette EditorPalette(const Theme& theme, QPalette palette);

// The whole window's palette under a theme (menus, buttons, scroll bars, dialogs), for when the
// system's palette is not of the theme's kind: its base and text the editor's, every text on
// its background at least 4.5:1, disabled texts too.
QPalette WindowPalette(const Theme& theme);

// WCAG's contrast ratio of two colours, from 1 (the same lightness) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);

// The font for program text: DejaVu Sans Mono when it is installed, else the system's fixed
// font; of `pointSize` points, or of the application font's size when it is 0.
QFont CodeFont(int pointSize = 0);

} // namespace app
