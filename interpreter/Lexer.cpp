#include "interpreter/Lexer.h"

#include <algorithm>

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
bool MatchesFolded(const char* text, std::string_view entry) {
    const size_t last = entry.size() - 1;
    if (UpperCp1251(text[last]) != entry[last]) return false;
    for (size_t i = 1; i < last; ++i)
        if (UpperCp1251(text[i]) != entry[i]) return false;
    return true;
}

// The readers: each is given the first character of its kind of token and returns the first
// character after the token. Every read is preceded by the test against the end that keeps it
// inside the text, so none needs a range check of its own.
const char* ReadIdent(const char* p, const char* end) {
    while (p < end && detail::Has(*p, detail::kIdentTail))
        ++p;
    return p;
}

const char* ReadNumber(const char* p, const char* end) {
    while (p < end && (IsDigit(*p) || *p == '.'))
        ++p;
    return p;
}

// Past the closing quote, or the CR, LF or end of the text that the literal runs into.
const char* ReadString(const char* p, const char* end) {
    ++p;
    while (p < end && *p != '\'' && *p != '\r' && *p != '\n')
        ++p;
    return p < end && *p == '\'' ? p + 1 : p;
}

// Past the closing brace, or the end of the text.
const char* ReadBraceComment(const char* p, const char* end) {
    const char* close = std::find(p + 1, end, '}');
    return close < end ? close + 1 : end;
}

const char* ReadLineComment(const char* p, const char* end) {
    while (p < end && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

// One token at `p`, blanks already skipped and the end of the text excluded.
struct Found {
    TokenCode token;
    const char* end;
    std::optional<ErrorCode> fault;
};

Found ScanTokenAt(const char* p, const char* end) {
    const char ch = *p;
    const Candidates& bucket = keywordsByFirstByte[static_cast<unsigned char>(UpperCp1251(ch))];
    if (bucket.count > 0) {
        if (ch == '/' && p + 1 < end && p[1] == '/')
            return {TokenCode::tkComment, ReadLineComment(p, end), {}};
        const auto left = static_cast<size_t>(end - p);
        for (int i = 0; i < bucket.count; ++i) {
            std::string_view entry = KeyWords[CodeOf(bucket.codes[i])].View();
            if (entry.size() <= left && MatchesFolded(p, entry))
                return {bucket.codes[i], p + entry.size(), {}};
        }
    }
    if (IsLetter(ch)) return {TokenCode::tkIdent, ReadIdent(p, end), {}};
    if (IsDigit(ch)) return {TokenCode::tkNumber, ReadNumber(p, end), {}};
    if (ch == '\'') {
        const char* after = ReadString(p, end);
        const bool closed = after[-1] == '\'' && after - p >= 2;
        return {TokenCode::tkString, after,
                closed ? std::nullopt : std::optional(ErrorCode::UnterminatedString)};
    }
    if (ch == '{') {
        const char* after = ReadBraceComment(p, end);
        const bool closed = after[-1] == '}' && after - p >= 2;
        return {TokenCode::tkComment, after,
                closed ? std::nullopt : std::optional(ErrorCode::UnterminatedComment)};
    }
    return {TokenCode::tkEnd, p, ErrorCode::UnexpectedChar};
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
        text = AnsiString();
}

AnsiString UpperText(std::string_view text) {
    return rtl::UpperCp1251(text);
}

Scan ScanAt(std::string_view text, int32_t pos) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + (pos - 1);
    while (p < end && IsSpace(*p))
        ++p;
    auto at = [begin](const char* q) { return static_cast<int32_t>(q - begin) + 1; };
    Scan scan;
    scan.Start = at(p);
    if (p == end) {
        scan.End = scan.Start;
        return scan;
    }
    const Found found = ScanTokenAt(p, end);
    scan.Token = found.token;
    scan.End = at(found.end);
    if (found.fault) {
        scan.Fault = found.fault;
        scan.FaultPos = *found.fault == ErrorCode::UnexpectedChar ? scan.Start : scan.End;
    }
    return scan;
}

namespace {

// The current token's text once its scan is known: a KeyWords entry, a slice of Source, or an
// identifier in upper case (in ShortIdent when it fits, else in IdentText).
void SetTokenText(State& s, const Scan& scan) {
    const char* first = s.Source.data() + (scan.Start - 1);
    const auto length = static_cast<size_t>(scan.End - scan.Start);
    if (s.Token >= TokenCode::tkInt && s.Token <= TokenCode::tkSemicolon) {
        s.TokenText = KeyWords[CodeOf(s.Token)].View();
    } else if (s.Token != TokenCode::tkIdent) {
        s.TokenText = std::string_view(first, length);
    } else if (length <= s.ShortIdent.size()) {
        std::transform(first, first + length, s.ShortIdent.data(),
                       [](char ch) { return UpperCp1251(ch); });
        s.TokenText = std::string_view(s.ShortIdent.data(), length);
    } else {
        s.IdentText.assign(first, length);
        for (char& ch : s.IdentText)
            ch = UpperCp1251(ch);
        s.TokenText = s.IdentText;
    }
}

} // namespace

void ScanToken(State& s) {
    const Scan scan = ScanAt(s.Source.View(), s.Pos);
    if (scan.Fault) RaiseInterpError(s, *scan.Fault, scan.FaultPos);
    s.Token = scan.Token;
    s.Pos = scan.End;
    SetTokenText(s, scan);
}

void ReadAndRemember(State& s) {
    const int32_t from = s.Pos;
    do {
        ScanToken(s);
    } while (s.Token == TokenCode::tkComment);
    // Once remembered, the token's text is the memo's, which stays valid (an identifier's text
    // in the scanner's buffer would be overwritten by the next scan).
    if (TokenMemo::Entry* entry = s.Memo.Offer(from, s.Token, s.Pos, s.TokenText))
        RecallToken(s, *entry);
    else
        s.TokenEntry = nullptr;
}

} // namespace ruscript
