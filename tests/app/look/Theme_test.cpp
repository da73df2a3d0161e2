// The editor's colours: every colour that is drawn as text, or over text, keeps a contrast of
// at least 4.5:1 (WCAG AA) with what lies behind it, in both themes; the choice and the code
// font.
#include <QCoreApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "app/editor/Highlighter.h"
#include "app/look/Theme.h"

using app::Theme;

namespace {

// Pairs a colour with a label, so that a failed check can say which text failed on which
// background. The names point at string literals, so nothing here has to be freed.
struct Named {
    const char* name;
    QColor colour;
};

// A text colour is checked against the backgrounds only if it is listed here. LineNumber is left
// out because it is drawn on the margin and the heat shades, and the readability test checks it
// against those separately.
std::vector<Named> TextColours(const Theme& t) {
    return {{"text", t.Text},     {"keyword", t.Keyword}, {"operator", t.Operator},
            {"string", t.String}, {"number", t.Number},   {"comment", t.Comment},
            {"error", t.Error}};
}

// What text is drawn on: the editor, the marks behind it, the shades of the line counts.
std::vector<Named> Backgrounds(const Theme& t) {
    std::vector<Named> all = {{"background", t.Background},
                              {"fault mark", t.FaultMark},
                              {"pause mark", t.PauseMark},
                              {"partners", t.PartnersMark},
                              {"changed value", t.ChangedValue}};
    // Every shade gets the same label, so a failure on "heat" names the theme and the text but not
    // the step.
    for (size_t i = 0; i < t.Heat.size(); ++i)
        all.push_back({"heat", t.Heat[i]});
    return all;
}

} // namespace

TEST(Theme, ContrastIsComputedAsWcagDoes) {
    // White has luminance 1 and black 0, and 0.05 is added to both: 1.05 / 0.05 = 21, the largest
    // ratio there is.
    EXPECT_DOUBLE_EQ(app::ContrastRatio(Qt::black, Qt::white), 21.0);
    // The order of the arguments must not matter: the tests below pass text and background, or two
    // shades, without asking which is lighter.
    EXPECT_DOUBLE_EQ(app::ContrastRatio(Qt::white, Qt::black), 21.0);
    EXPECT_DOUBLE_EQ(app::ContrastRatio(QColor("#777777"), QColor("#777777")), 1.0);
    // The grey's luminance is about 0.181, so 1.05 / 0.231 gives 4.54, just over the 4.5 asked for
    // below.
    EXPECT_NEAR(app::ContrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01); // AA's grey
}

TEST(Theme, EveryColourIsReadableOnWhatLiesBehindIt) {
    for (const Theme* theme : {&app::LightTheme(), &app::DarkTheme()}) {
        // The theme is recognised by its address, which works because LightTheme() returns a
        // reference to the same object on each call.
        const char* which = theme == &app::LightTheme() ? "light" : "dark";
        for (const Named& text : TextColours(*theme))
            for (const Named& back : Backgrounds(*theme))
                EXPECT_GE(app::ContrastRatio(text.colour, back.colour), 4.5)
                    << which << ": " << text.name << " on " << back.name;
        // The underlines and the breakpoint's dot, on the editor and in its margin.
        for (const Named& line : std::vector<Named>{{"fault underline", theme->FaultUnderline},
                                                    {"warning underline", theme->WarningUnderline},
                                                    {"breakpoint", theme->Breakpoint}})
            for (const QColor& back : {theme->Background, theme->Margin})
                EXPECT_GE(app::ContrastRatio(line.colour, back), 4.5) << which << ": " << line.name;
        // The margin's numbers, on it and on the shades of the line counts beside them.
        EXPECT_GE(app::ContrastRatio(theme->LineNumber, theme->Margin), 4.5) << which;
        for (const QColor& heat : theme->Heat)
            EXPECT_GE(app::ContrastRatio(theme->LineNumber, heat), 4.5) << which << ": line number";
        // The marks stand out from the editor, and the heat grows step by step.
        for (const Named& back : Backgrounds(*theme)) {
            // The list begins with the editor's own background, whose ratio to itself is 1.0 and
            // would fail the check below.
            if (back.colour == theme->Background) continue;
            // A mark is an area and not text, so a slight difference is enough here; its contrast
            // with the text on it was checked above.
            EXPECT_GE(app::ContrastRatio(back.colour, theme->Background), 1.1)
                << which << ": " << back.name << " is seen";
        }
        // Contrast with the background is compared, not lightness, so one check serves both
        // themes, whichever way their shades run. It is strict: two equal neighbouring steps fail.
        for (size_t i = 1; i < theme->Heat.size(); ++i)
            EXPECT_GT(app::ContrastRatio(theme->Heat[i], theme->Background),
                      app::ContrastRatio(theme->Heat[i - 1], theme->Background))
                << which << ": heat step " << i;
        EXPECT_NE(theme->FaultUnderline, theme->WarningUnderline) << which;
    }
}

// The whole window's palette: each text on each background it is drawn on, enabled and
// disabled, and the dark one dark.
TEST(Theme, TheWindowsPaletteIsReadableEverywhere) {
    using P = QPalette;
    // Text role first, background second. WindowText and ButtonText are each paired with both
    // Window and Button, so either may be drawn on either.
    const std::pair<P::ColorRole, P::ColorRole> pairs[] = {
        {P::WindowText, P::Window},
        {P::WindowText, P::Button},
        {P::ButtonText, P::Button},
        {P::ButtonText, P::Window},
        {P::Text, P::Base},
        {P::Text, P::AlternateBase},
        {P::PlaceholderText, P::Base},
        {P::HighlightedText, P::Highlight},
        {P::ToolTipText, P::ToolTipBase},
        {P::Link, P::Base},
        {P::LinkVisited, P::Base},
    };
    for (const Theme* theme : {&app::LightTheme(), &app::DarkTheme()}) {
        const char* which = theme == &app::LightTheme() ? "light" : "dark";
        const QPalette palette = app::WindowPalette(*theme);
        for (auto group : {P::Active, P::Inactive, P::Disabled})
            for (const auto& [text, back] : pairs) {
                // Disabled selections and links are exempt from the ratio; the other eight pairs
                // must reach 4.5 even when disabled.
                if (group == P::Disabled &&
                    (text == P::HighlightedText || text == P::Link || text == P::LinkVisited))
                    continue;
                EXPECT_GE(
                    app::ContrastRatio(palette.color(group, text), palette.color(group, back)), 4.5)
                    << which << " " << group << ": " << text << " on " << back;
            }
        EXPECT_NE(palette.color(P::Disabled, P::ButtonText), palette.color(P::ButtonText))
            << which << ": a disabled button looks so";
        // The palette made from a theme must be recognised as that theme's kind, since the System
        // choice picks a theme by this same test of a palette.
        EXPECT_EQ(app::IsDarkPalette(palette), theme == &app::DarkTheme()) << which;
        EXPECT_EQ(palette.color(P::Base), theme->Background) << which << ": the editor's";
    }
}

TEST(Theme, TheHeatOfACountIsItsShareOfTheMost) {
    const Theme& t = app::LightTheme();
    // The rows fit fifths that include their upper end: 2 of 10 is exactly one fifth and stays in
    // step 0, 3 of 10 moves to step 1, and 6 of 10, exactly three fifths, is still step 2. A count
    // above the most, 20 of 10, is held at the last step.
    struct Row {
        long long count, most;
        size_t step;
    } rows[] = {{1, 10, 0}, {2, 10, 0},      {3, 10, 1},           {6, 10, 2}, {10, 10, 4},
                {1, 1, 4},  {1, 1000000, 0}, {999999, 1000000, 4}, {0, 10, 0}, {20, 10, 4}};
    for (const Row& row : rows)
        EXPECT_EQ(t.HeatOf(row.count, row.most), t.Heat[row.step]) << row.count << "/" << row.most;
}

TEST(Theme, TheSystemChoiceFollowsThePalettesLightness) {
    // The factory hands ownership of the style to the caller.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QPalette light = fusion->standardPalette();
    QPalette dark = light;
    // Only Base and Text change, so the verdict on darkness must come from them; the window's
    // other colours stay light.
    dark.setColor(QPalette::Base, QColor("#2b2b2b"));
    dark.setColor(QPalette::Text, QColor("#eeeeee"));
    EXPECT_FALSE(app::IsDarkPalette(light));
    EXPECT_TRUE(app::IsDarkPalette(dark));
    using app::ThemeChoice;
    // Addresses are compared: ThemeFor must return the shared theme itself, not an equal copy.
    EXPECT_EQ(&app::ThemeFor(ThemeChoice::System, light), &app::LightTheme());
    EXPECT_EQ(&app::ThemeFor(ThemeChoice::System, dark), &app::DarkTheme());
    // An explicit choice wins over a palette of the opposite kind.
    EXPECT_EQ(&app::ThemeFor(ThemeChoice::Light, dark), &app::LightTheme());
    EXPECT_EQ(&app::ThemeFor(ThemeChoice::Dark, light), &app::DarkTheme());

    const QPalette editor = app::EditorPalette(app::DarkTheme(), light);
    EXPECT_EQ(editor.color(QPalette::Base), app::DarkTheme().Background);
    EXPECT_EQ(editor.color(QPalette::Text), app::DarkTheme().Text);
    // The inactive group needs the colour too, or the editor would change its background when its
    // window loses focus.
    EXPECT_EQ(editor.color(QPalette::Inactive, QPalette::Base), app::DarkTheme().Background);
}

TEST(Theme, TheChoiceHasItsMenuTextAndItsSettingsValue) {
    using app::ThemeChoice;
    for (auto [choice, text] :
         {std::pair{ThemeChoice::Light, "Светлая"}, std::pair{ThemeChoice::Dark, "Тёмная"},
          std::pair{ThemeChoice::System, "Как в системе"}}) {
        EXPECT_EQ(app::ThemeChoiceText(choice).toStdString(), text);
        // The key must survive the round trip, or a saved choice would be lost at the next start.
        EXPECT_EQ(app::ThemeChoiceFromKey(app::ThemeChoiceKey(choice)), choice);
    }
    // An unknown key yields no choice, which leaves the fallback to the caller.
    EXPECT_EQ(app::ThemeChoiceFromKey("purple"), std::nullopt);
    EXPECT_EQ(app::ThemeChoiceFromKey(""), std::nullopt);
}

TEST(Theme, TheCodeFontIsMonospace) {
    const QFont font = app::CodeFont();
    // QFontInfo describes the font actually found on the machine, while QFont holds only what was
    // requested.
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans Mono")
        << "installed here, as the package recommends";
    EXPECT_EQ(app::CodeFont(14).pointSize(), 14);
    // pointSize() is -1 for a font sized in pixels, so this also requires a size in points.
    EXPECT_GT(font.pointSize(), 0);
}

TEST(Theme, TheHighlighterTakesItsColoursFromTheTheme) {
    QTextDocument document(QString::fromUtf8("ЕСЛИ x ТОГДА // c\nКОНЕЦЕСЛИ"));
    app::Highlighter highlighter(&document, app::DarkTheme());
    QCoreApplication::processEvents(); // a new highlighter colours the text a moment later
    // A syntax highlighter keeps its colours in the block's layout, not in the document's own
    // character formats, so they are read from there.
    auto colourAt = [&](int column) {
        for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats())
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color();
        // An invalid colour equals none of the theme's, so an uncoloured column fails the test.
        return QColor();
    };
    EXPECT_EQ(colourAt(0), app::DarkTheme().Keyword);
    // Columns count characters, not UTF-8 bytes: ЕСЛИ starts at 0, ТОГДА at 7, the comment at 13,
    // so 14 is its second slash.
    EXPECT_EQ(colourAt(14), app::DarkTheme().Comment);
    highlighter.SetTheme(app::LightTheme());
    // No events are processed after SetTheme, so it must recolour the text before it returns.
    EXPECT_EQ(colourAt(0), app::LightTheme().Keyword) << "coloured again";
    EXPECT_EQ(highlighter.FormatOf(app::TokenClass::Error).underlineColor(),
              app::LightTheme().FaultUnderline);
}

TEST(Theme, ANewHighlighterFollowsTheApplicationsPalette) {
    const QPalette before = QGuiApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor("#202020"));
    dark.setColor(QPalette::Text, QColor("#f0f0f0"));
    QGuiApplication::setPalette(dark);
    QTextDocument document;
    // The highlighter is a temporary, so the colour is copied out before it is destroyed.
    const QColor keyword =
        app::Highlighter(&document).FormatOf(app::TokenClass::Keyword).foreground().color();
    // The palette belongs to the whole application, so it is put back before the checks and later
    // tests do not inherit the dark one.
    QGuiApplication::setPalette(before);
    EXPECT_EQ(keyword, app::DarkTheme().Keyword);
    // The expected theme is worked out from the restored palette, because the machine's own may be
    // light or dark.
    EXPECT_EQ(app::Highlighter(&document).FormatOf(app::TokenClass::Keyword).foreground().color(),
              app::ThemeFor(app::ThemeChoice::System, before).Keyword);
}
