// Colours the memo's text by running the interpreter's own lexer over each line, so the user
// sees the tokens the interpreter will see ("И" of "ИМЯ" is a keyword).
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "app/Theme.h"

namespace app {

enum class TokenClass { Keyword, Operator, String, Number, Comment, Error };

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
    void SetFormats(const Theme& theme);
    QTextCharFormat formats_[6];
};

} // namespace app
