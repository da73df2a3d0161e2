#include "interpreter/Lexer.h"

#include "interpreter/Errors.h"
#include "rtl/CodePage.h"

namespace ruscript {

using rtl::CharAt;
using rtl::UpperCp1251;

std::array<AnsiString, kTokenCount> KeyWords;

namespace detail {

constexpr std::array<unsigned char, 256> MakeCharClasses() {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        bool letter = (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || b >= 0xC0;
        bool digit = b >= 0x30 && b <= 0x39;
        bool space = b == 0x09 || b == 0x0A || b == 0x0D || b == 0x20;
        table[b] = static_cast<unsigned char>((letter ? kLetter : 0) | (digit ? kDigit : 0) |
                                              (space ? kSpace : 0) |
                                              (letter || digit || b == '_' ? kIdentTail : 0));
    }
    return table;
}

const std::array<unsigned char, 256> kCharClass = MakeCharClasses();

} // namespace detail

namespace {

// For each upper-case first byte, the codes whose KeyWords entry begins with it, in table
// order: the only entries that can match there, tried in the order the table gives.
struct Candidates {
    std::array<TokenCode, 4> codes;
    int count = 0;
};
std::array<Candidates, 256> keywordsByFirstByte;

void IndexKeyWords() {
    keywordsByFirstByte = {};
    for (int code = CodeOf(TokenCode::tkInt); code <= CodeOf(TokenCode::tkSemicolon); ++code) {
        auto& bucket = keywordsByFirstByte[static_cast<unsigned char>(KeyWords[code][0])];
        bucket.codes[bucket.count++] = static_cast<TokenCode>(code);
    }
}

// Case-folded equality of a slice of the source with an upper-case entry of the same length.
bool MatchesFolded(const char* text, const AnsiString& entry) {
    for (size_t i = 0; i < entry.size(); ++i)
        if (UpperCp1251(text[i]) != entry[i]) return false;
    return true;
}

bool ScanKeyword(State& s) {
    const size_t at = static_cast<size_t>(s.Pos - 1);
    const size_t left = s.Source.size() - at;
    const char* text = s.Source.data() + at;
    const Candidates& bucket = keywordsByFirstByte[static_cast<unsigned char>(UpperCp1251(*text))];
    for (int i = 0; i < bucket.count; ++i) {
        const AnsiString& entry = KeyWords[CodeOf(bucket.codes[i])];
        if (entry.size() <= left && MatchesFolded(text, entry)) {
            s.Token = bucket.codes[i];
            s.TokenText.assign(entry);
            s.Pos += static_cast<int32_t>(entry.size());
            return true;
        }
    }
    return false;
}

int32_t Length(const State& s) { return static_cast<int32_t>(s.Source.size()); }

} // namespace

void BuildKeyWords() {
    const std::array<const char*, kTokenCount> texts = {
        "", "", "", "ЦЕЛ", "АБС", "СООБЩИТЬ", "ЕСЛИ", "ТОГДА", "ИНАЧЕ", "КОНЕЦЕСЛИ", "ПОКА",
        "ЦИКЛ", "КОНЕЦЦИКЛА", "ИЛИ", "И", "НЕ", "=", "<>", "<=", ">=", "<", ">", "+", "-", "*",
        "/", "^", "(", ")", ";", "", ""};
    for (int code = 0; code < kTokenCount; ++code) KeyWords[code] = rtl::Utf8ToCp1251(texts[code]);
    IndexKeyWords();
}

void DestroyKeyWords() {
    keywordsByFirstByte = {};
    for (auto& text : KeyWords) AnsiString().swap(text);
}

AnsiString UpperText(std::string_view text) { return rtl::UpperCp1251(text); }

void ReadIdent(State& s) {
    s.TokenText.clear();
    while (s.Pos <= Length(s) && detail::Has(CharAt(s.Source, s.Pos), detail::kIdentTail))
        s.TokenText += UpperCp1251(CharAt(s.Source, s.Pos++));
}

void ReadNumber(State& s) {
    s.TokenText.clear();
    while (s.Pos <= Length(s) && (IsDigit(CharAt(s.Source, s.Pos)) || CharAt(s.Source, s.Pos) == '.'))
        s.TokenText += CharAt(s.Source, s.Pos++);
}

void ReadString(State& s) {
    s.TokenText.assign(1, '\'');
    for (;;) {
        ++s.Pos;
        if (s.Pos > Length(s) || CharAt(s.Source, s.Pos) == '\r' || CharAt(s.Source, s.Pos) == '\n')
            RaiseInterpError(s, ErrorCode::UnterminatedString, s.Pos);
        char ch = CharAt(s.Source, s.Pos);
        s.TokenText += ch;
        if (ch == '\'') break;
    }
    ++s.Pos;
}

void ReadBraceComment(State& s) {
    s.TokenText.assign(1, '{');
    for (;;) {
        ++s.Pos;
        if (s.Pos > Length(s)) RaiseInterpError(s, ErrorCode::UnterminatedComment, s.Pos);
        char ch = CharAt(s.Source, s.Pos);
        s.TokenText += ch;
        if (ch == '}') break;
    }
    ++s.Pos;
}

void ReadLineComment(State& s) {
    s.TokenText.clear();
    while (s.Pos <= Length(s) && CharAt(s.Source, s.Pos) != '\r' && CharAt(s.Source, s.Pos) != '\n')
        s.TokenText += CharAt(s.Source, s.Pos++);
}

void ScanToken(State& s) {
    while (s.Pos <= Length(s) && IsSpace(CharAt(s.Source, s.Pos))) ++s.Pos;
    if (s.Pos > Length(s)) {
        s.Token = TokenCode::tkEnd;
        s.TokenText.clear();
        return;
    }
    std::string_view rest = std::string_view(s.Source).substr(static_cast<size_t>(s.Pos - 1));
    if (rest.substr(0, 2) == "//") {
        s.Token = TokenCode::tkComment;
        ReadLineComment(s);
        return;
    }
    if (ScanKeyword(s)) return;
    char ch = CharAt(s.Source, s.Pos);
    if (IsLetter(ch)) {
        s.Token = TokenCode::tkIdent;
        ReadIdent(s);
    } else if (IsDigit(ch)) {
        s.Token = TokenCode::tkNumber;
        ReadNumber(s);
    } else if (ch == '\'') {
        s.Token = TokenCode::tkString;
        ReadString(s);
    } else if (ch == '{') {
        s.Token = TokenCode::tkComment;
        ReadBraceComment(s);
    } else {
        RaiseInterpError(s, ErrorCode::UnexpectedChar, s.Pos);
    }
}

void NextToken(State& s) {
    do {
        ScanToken(s);
    } while (s.Token == TokenCode::tkComment);
}

} // namespace ruscript
