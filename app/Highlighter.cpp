#include "app/Highlighter.h"

#include <QTextDocument>
#include <optional>

#include "app/QtText.h"
#include "app/VclMemo.h"
#include "interpreter/Lexer.h"

namespace app {
namespace {

constexpr int kInsideBraceComment = 1;

std::optional<TokenClass> ClassOf(ruscript::TokenCode token) {
    using ruscript::TokenCode;
    if (token >= TokenCode::tkInt && token <= TokenCode::tkNot) return TokenClass::Keyword;
    if (token >= TokenCode::tkEq && token <= TokenCode::tkSemicolon) return TokenClass::Operator;
    switch (token) {
    case TokenCode::tkString: return TokenClass::String;
    case TokenCode::tkNumber: return TokenClass::Number;
    case TokenCode::tkComment: return TokenClass::Comment;
    default: return std::nullopt;
    }
}

QTextCharFormat Format(QColor colour, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold) format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

} // namespace

Highlighter::Highlighter(QTextDocument* document, const Theme& theme)
    : QSyntaxHighlighter(document) {
    SetFormats(theme);
}

void Highlighter::SetTheme(const Theme& theme) {
    SetFormats(theme);
    rehighlight();
}

void Highlighter::SetFormats(const Theme& theme) {
    formats_[int(TokenClass::Keyword)] = Format(theme.Keyword, true);
    formats_[int(TokenClass::Operator)] = Format(theme.Operator);
    formats_[int(TokenClass::String)] = Format(theme.String);
    formats_[int(TokenClass::Number)] = Format(theme.Number);
    formats_[int(TokenClass::Comment)] = Format(theme.Comment, false, true);
    QTextCharFormat error = Format(theme.Error);
    error.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    error.setUnderlineColor(theme.FaultUnderline);
    formats_[int(TokenClass::Error)] = error;
}

const QTextCharFormat& Highlighter::FormatOf(TokenClass tokenClass) const {
    return formats_[int(tokenClass)];
}

// Each line is scanned with the lexer's own scan, which reports a fault instead of raising it.
// A brace comment left open at the end of a line goes on in the next (the block state says so).
void Highlighter::highlightBlock(const QString& text) {
    const std::string bytes = LexerBytes(text);
    const auto length = static_cast<int32_t>(bytes.size());
    setCurrentBlockState(0);
    const bool lastBlock = !currentBlock().next().isValid();
    int32_t pos = 1;
    // A very long line is scanned, so that the state at its end is right, but left plain:
    // its colours would cost Qt more on every key than the whole rest of the editor.
    const bool longLine = text.size() > vcl::TMemo::kLongLine;
    if (previousBlockState() == kInsideBraceComment) {
        size_t close = bytes.find('}');
        bool closes = close != std::string::npos;
        int end = closes ? static_cast<int>(close) + 1 : text.size();
        setFormat(0, end, FormatOf(closes || !lastBlock ? TokenClass::Comment : TokenClass::Error));
        if (!closes) {
            setCurrentBlockState(kInsideBraceComment);
            return;
        }
        pos = end + 1;
    }
    while (pos <= length) {
        const ruscript::Scan scan = ruscript::ScanAt(bytes, pos);
        if (scan.Token == ruscript::TokenCode::tkEnd && !scan.Fault) return;
        if (scan.Fault == ruscript::ErrorCode::UnexpectedChar) {
            if (!longLine) setFormat(scan.Start - 1, 1, FormatOf(TokenClass::Error));
            pos = scan.Start + 1;
            continue;
        }
        if (scan.Fault) { // an open string or brace comment: the rest of the line is in it
            const bool comment = scan.Fault == ruscript::ErrorCode::UnterminatedComment;
            setFormat(scan.Start - 1, length - (scan.Start - 1),
                      FormatOf(comment && !lastBlock ? TokenClass::Comment : TokenClass::Error));
            if (comment) setCurrentBlockState(kInsideBraceComment);
            return;
        }
        if (auto cls = ClassOf(scan.Token); cls && !longLine)
            setFormat(scan.Start - 1, scan.End - scan.Start, FormatOf(*cls));
        pos = scan.End;
    }
}

} // namespace app
