// Colours the memo's text by running the interpreter's own lexer over each line, so the user
// sees the tokens the interpreter will see ("И" of "ИМЯ" is a keyword).
#pragma once

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextLayout>

#include "app/look/Theme.h"

namespace app {

enum class TokenClass { Keyword, Operator, String, Number, Comment, Error };

// How each class of token looks under a theme (keywords bold, comments italic, faults red and
// underlined).
struct TokenFormats {
    explicit TokenFormats(const Theme& theme);
    const QTextCharFormat& Of(TokenClass tokenClass) const { return formats[int(tokenClass)]; }
    QTextCharFormat formats[6];
};

// One line coloured as the editor colours it, for the editor and for printing. `insideComment`
// says whether a brace comment is open where the line begins, and then whether one is open at
// its end; on the last line (`lastLine`) one left open is a fault.
QList<QTextLayout::FormatRange> ColourLine(const QString& text, bool& insideComment, bool lastLine,
                                           const TokenFormats& formats);

class Highlighter : public QSyntaxHighlighter {
public:
    // Coloured for the application's palette, a light or a dark one, unless told otherwise.
    explicit Highlighter(QTextDocument* document,
                         const Theme& theme = ThemeFor(ThemeChoice::System));
    // The colours of `theme`, the text coloured again with them.
    void SetTheme(const Theme& theme);
    const QTextCharFormat& FormatOf(TokenClass tokenClass) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    TokenFormats formats_;
};

} // namespace app
