#include "app/editor/Highlighter.h"

#include <QTextDocument>
#include <optional>

#include "app/look/QtText.h"
#include "app/vcl/TMemo.h"
#include "interpreter/Scan.h"

namespace app {
namespace {

constexpr int kInsideBraceComment = 1;

std::optional<TokenClass> ClassOf(ruscript::TokenCode token) {
    using ruscript::TokenCode;
    if (ruscript::IsWordKeyword(token)) return TokenClass::Keyword;
    if (ruscript::IsKeyword(token)) return TokenClass::Operator;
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

TokenFormats::TokenFormats(const Theme& theme) {
    formats[int(TokenClass::Keyword)] = Format(theme.Keyword, true);
    formats[int(TokenClass::Operator)] = Format(theme.Operator);
    formats[int(TokenClass::String)] = Format(theme.String);
    formats[int(TokenClass::Number)] = Format(theme.Number);
    formats[int(TokenClass::Comment)] = Format(theme.Comment, false, true);
    QTextCharFormat error = Format(theme.Error);
    error.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    error.setUnderlineColor(theme.FaultUnderline);
    formats[int(TokenClass::Error)] = error;
}

// Each line is scanned with the lexer's own scan, which reports a fault instead of raising it.
QList<QTextLayout::FormatRange> ColourLine(const QString& text, bool& insideComment, bool lastLine,
                                           const TokenFormats& formats) {
    QList<QTextLayout::FormatRange> ranges;
    auto colour = [&](int start, int length, TokenClass tokenClass) {
        ranges.append({start, length, formats.Of(tokenClass)});
    };
    const std::string bytes = LexerBytes(text);
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t pos = 1;
    // A very long line is scanned, so that the state at its end is right, but left plain:
    // its colours would cost Qt more on every key than the whole rest of the editor.
    const bool longLine = text.size() > vcl::TMemo::kLongLine;
    if (std::exchange(insideComment, false)) {
        size_t close = bytes.find('}');
        bool closes = close != std::string::npos;
        int end = closes ? static_cast<int>(close) + 1 : text.size();
        colour(0, end, closes || !lastLine ? TokenClass::Comment : TokenClass::Error);
        if (!closes) {
            insideComment = true;
            return ranges;
        }
        pos = end + 1;
    }
    while (pos <= length) {
        const ruscript::Scan scan = ruscript::ScanAt(bytes, pos);
        if (scan.Token == ruscript::TokenCode::tkEnd && !scan.Fault) break;
        if (scan.Fault == ruscript::ErrorCode::UnexpectedChar) {
            if (!longLine) colour(scan.Start - 1, 1, TokenClass::Error);
            pos = scan.Start + 1;
            continue;
        }
        if (scan.Fault) { // an open string or brace comment: the rest of the line is in it
            const bool comment = scan.Fault == ruscript::ErrorCode::UnterminatedComment;
            colour(scan.Start - 1, length - (scan.Start - 1),
                   comment && !lastLine ? TokenClass::Comment : TokenClass::Error);
            insideComment = comment;
            break;
        }
        if (auto cls = ClassOf(scan.Token); cls && !longLine)
            colour(scan.Start - 1, scan.End - scan.Start, *cls);
        pos = scan.End;
    }
    return ranges;
}

Highlighter::Highlighter(QTextDocument* document, const Theme& theme)
    : QSyntaxHighlighter(document), formats_(theme) {}

void Highlighter::SetTheme(const Theme& theme) {
    formats_ = TokenFormats(theme);
    rehighlight();
}

const QTextCharFormat& Highlighter::FormatOf(TokenClass tokenClass) const {
    return formats_.Of(tokenClass);
}

// A brace comment left open at the end of a line goes on in the next (the block state says so).
void Highlighter::highlightBlock(const QString& text) {
    bool inside = previousBlockState() == kInsideBraceComment;
    for (const QTextLayout::FormatRange& range :
         ColourLine(text, inside, !currentBlock().next().isValid(), formats_))
        setFormat(range.start, range.length, range.format);
    setCurrentBlockState(inside ? kInsideBraceComment : 0);
}

} // namespace app
