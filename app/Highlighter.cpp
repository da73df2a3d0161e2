#include "app/Highlighter.h"

#include <QTextDocument>
#include <optional>

#include "interpreter/Errors.h"
#include "interpreter/Lexer.h"
#include "rtl/CodePage.h"

namespace app {
namespace {

constexpr int kInsideBraceComment = 1;

// The line as the lexer reads it: one CP1251 byte per UTF-16 unit (what has no byte reads as a
// character that begins no token).
std::string LineBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar ch : text) {
        int byte = rtl::UnicodeToCp1251(ch.unicode());
        bytes += static_cast<char>(byte < 0 || byte == 0 ? '\x01' : byte);
    }
    return bytes;
}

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

Highlighter::Highlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    formats_[int(TokenClass::Keyword)] = Format(QColor(0, 0, 160), true);
    formats_[int(TokenClass::Operator)] = Format(QColor(128, 0, 64));
    formats_[int(TokenClass::String)] = Format(QColor(0, 128, 0));
    formats_[int(TokenClass::Number)] = Format(QColor(160, 80, 0));
    formats_[int(TokenClass::Comment)] = Format(QColor(110, 110, 110), false, true);
    QTextCharFormat error = Format(QColor(200, 0, 0));
    error.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    error.setUnderlineColor(QColor(200, 0, 0));
    formats_[int(TokenClass::Error)] = error;
}

const QTextCharFormat& Highlighter::FormatOf(TokenClass tokenClass) const {
    return formats_[int(tokenClass)];
}

void Highlighter::highlightBlock(const QString& text) {
    ruscript::State s;
    s.Source = LineBytes(text);
    s.Pos = 1;
    setCurrentBlockState(0);
    const bool lastBlock = !currentBlock().next().isValid();
    if (previousBlockState() == kInsideBraceComment) {
        size_t close = s.Source.find('}');
        bool closes = close != std::string::npos;
        int end = closes ? static_cast<int>(close) + 1 : text.size();
        setFormat(0, end, FormatOf(closes || !lastBlock ? TokenClass::Comment : TokenClass::Error));
        if (!closes) {
            setCurrentBlockState(kInsideBraceComment);
            return;
        }
        s.Pos = end + 1;
    }
    for (;;) {
        try {
            ruscript::ScanToken(s);
        } catch (const ruscript::EInterpError& e) {
            if (e.Code == int(ruscript::ErrorCode::UnexpectedChar)) {
                setFormat(e.Position - 1, 1, FormatOf(TokenClass::Error));
                s.Pos = e.Position + 1;
                continue;
            }
            // An open string or brace comment: TokenText holds it from its first character on,
            // and the rest of the line belongs to it.
            const int start = ruscript::TokenStart(s) - 1;
            const bool comment = e.Code == int(ruscript::ErrorCode::UnterminatedComment);
            setFormat(start, text.size() - start,
                      FormatOf(comment && !lastBlock ? TokenClass::Comment : TokenClass::Error));
            if (comment) setCurrentBlockState(kInsideBraceComment);
            return;
        }
        if (s.Token == ruscript::TokenCode::tkEnd) return;
        if (auto cls = ClassOf(s.Token))
            setFormat(ruscript::TokenStart(s) - 1, static_cast<int>(s.TokenText.size()),
                      FormatOf(*cls));
    }
}

} // namespace app
