#include "interpreter/Lexer.h"

#include <algorithm>

#include "interpreter/Errors.h"
#include "rtl/CodePage.h"

namespace ruscript {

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
// The first bytes are known to match; the last one is tried next, as it tells most misses.
bool MatchesFolded(const char* text, const AnsiString& entry) {
    const size_t last = entry.size() - 1;
    if (UpperCp1251(text[last]) != entry[last]) return false;
    for (size_t i = 1; i < last; ++i)
        if (UpperCp1251(text[i]) != entry[i]) return false;
    return true;
}

// The keyword or operator at `text`, among the entries that begin with its first byte.
bool ScanKeyword(State& s, const Candidates& bucket, const char* text, const char* end) {
    const auto left = static_cast<size_t>(end - text);
    for (int i = 0; i < bucket.count; ++i) {
        const AnsiString& entry = KeyWords[CodeOf(bucket.codes[i])];
        if (entry.size() <= left && MatchesFolded(text, entry)) {
            s.Token = bucket.codes[i];
            s.TokenText = entry;
            s.Pos += static_cast<int32_t>(entry.size());
            return true;
        }
    }
    return false;
}

} // namespace

void BuildKeyWords() {
    const std::array<const char*, kTokenCount> texts = {
        "",      "",          "",     "ЦЕЛ",  "АБС",        "СООБЩИТЬ", "ЕСЛИ", "ТОГДА",
        "ИНАЧЕ", "КОНЕЦЕСЛИ", "ПОКА", "ЦИКЛ", "КОНЕЦЦИКЛА", "ИЛИ",      "И",    "НЕ",
        "=",     "<>",        "<=",   ">=",   "<",          ">",        "+",    "-",
        "*",     "/",         "^",    "(",    ")",          ";",        "",     ""};
    for (int code = 0; code < kTokenCount; ++code)
        KeyWords[code] = rtl::Utf8ToCp1251(texts[code]);
    IndexKeyWords();
}

void DestroyKeyWords() {
    keywordsByFirstByte = {};
    for (auto& text : KeyWords)
        AnsiString().swap(text);
}

AnsiString UpperText(std::string_view text) {
    return rtl::UpperCp1251(text);
}

// The readers and the scan work on a pointer into Source; every read is preceded by the test
// against the end that keeps it inside the text, so none needs its own range check.
namespace {

const char* At(const State& s) {
    return s.Source.data() + (s.Pos - 1);
}
const char* EndOf(const State& s) {
    return s.Source.data() + s.Source.size();
}
int32_t PosOf(const State& s, const char* p) {
    return static_cast<int32_t>(p - s.Source.data()) + 1;
}

} // namespace

void ReadIdent(State& s) {
    const char* begin = At(s);
    const char* end = EndOf(s);
    // Scanned and upper-cased in one pass into ShortIdent; a longer name goes to IdentText.
    const char* shortEnd = begin + std::min<ptrdiff_t>(end - begin, s.ShortIdent.size());
    const char* p = begin;
    char* out = s.ShortIdent.data();
    while (p < shortEnd && detail::Has(*p, detail::kIdentTail))
        *out++ = UpperCp1251(*p++);
    if (p < end && p == shortEnd && detail::Has(*p, detail::kIdentTail)) {
        while (p < end && detail::Has(*p, detail::kIdentTail))
            ++p;
        s.IdentText.assign(begin, p);
        for (char& c : s.IdentText)
            c = UpperCp1251(c);
        s.TokenText = s.IdentText;
    } else {
        s.TokenText = std::string_view(s.ShortIdent.data(), static_cast<size_t>(p - begin));
    }
    s.Pos = PosOf(s, p);
}

void ReadNumber(State& s) {
    const char* begin = At(s);
    const char* p = begin;
    const char* end = EndOf(s);
    while (p < end && (IsDigit(*p) || *p == '.'))
        ++p;
    s.TokenText = std::string_view(begin, static_cast<size_t>(p - begin));
    s.Pos = PosOf(s, p);
}

[[gnu::noinline]] void ReadString(State& s) {
    const char* begin = At(s);
    const char* p = begin + 1;
    const char* end = EndOf(s);
    while (p < end && *p != '\'' && *p != '\r' && *p != '\n')
        ++p;
    const bool closed = p < end && *p == '\'';
    s.TokenText = std::string_view(begin, static_cast<size_t>(p - begin + closed));
    s.Pos = PosOf(s, p) + closed;
    if (!closed) RaiseInterpError(s, ErrorCode::UnterminatedString, s.Pos);
}

[[gnu::noinline]] void ReadBraceComment(State& s) {
    const char* begin = At(s);
    const char* end = EndOf(s);
    const char* p = std::find(begin + 1, end, '}');
    const bool closed = p < end;
    s.TokenText = std::string_view(begin, static_cast<size_t>(p - begin + closed));
    s.Pos = PosOf(s, p) + closed;
    if (!closed) RaiseInterpError(s, ErrorCode::UnterminatedComment, s.Pos);
}

[[gnu::noinline]] void ReadLineComment(State& s) {
    const char* begin = At(s);
    const char* p = begin;
    const char* end = EndOf(s);
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    s.TokenText = std::string_view(begin, static_cast<size_t>(p - begin));
    s.Pos = PosOf(s, p);
}

void ScanToken(State& s) {
    const char* p = At(s);
    const char* end = EndOf(s);
    while (p < end && IsSpace(*p))
        ++p;
    s.Pos = PosOf(s, p);
    if (p == end) {
        s.Token = TokenCode::tkEnd;
        s.TokenText = {};
        return;
    }
    const char ch = *p;
    const Candidates& bucket = keywordsByFirstByte[static_cast<unsigned char>(UpperCp1251(ch))];
    if (bucket.count > 0) {
        if (ch == '/' && p + 1 < end && p[1] == '/') {
            s.Token = TokenCode::tkComment;
            ReadLineComment(s);
            return;
        }
        if (ScanKeyword(s, bucket, p, end)) return;
    }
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

} // namespace ruscript
