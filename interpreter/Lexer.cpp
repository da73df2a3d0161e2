#include "interpreter/Lexer.h"

#include <algorithm>
#include <new>

#include "interpreter/Guards.h"
#include "interpreter/LexerMemory.h"
#include "rtl/CodePage.h"

namespace ruscript {

using rtl::UpperCp1251;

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
constexpr int kBucketSize = 4;
struct Candidates {
    std::array<TokenCode, kBucketSize> codes{};
    int count = 0;
};

consteval int LargestBucket() {
    int largest = 0;
    for (int byte = 0; byte < 256; ++byte) {
        int count = 0;
        for (std::string_view text : KeyWords)
            count += !text.empty() && static_cast<unsigned char>(text[0]) == byte;
        largest = std::max(largest, count);
    }
    return largest;
}
static_assert(LargestBucket() <= kBucketSize,
              "more keywords begin with one byte than a bucket holds");

consteval std::array<Candidates, 256> IndexKeyWords() {
    std::array<Candidates, 256> index{};
    for (int code = 0; code < kTokenCount; ++code) {
        if (KeyWords[code].empty()) continue;
        Candidates& bucket = index[static_cast<unsigned char>(KeyWords[code][0])];
        bucket.codes[bucket.count++] = static_cast<TokenCode>(code);
    }
    return index;
}
constexpr std::array<Candidates, 256> kKeyWordsByFirstByte = IndexKeyWords();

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
    const Candidates& bucket = kKeyWordsByFirstByte[static_cast<unsigned char>(UpperCp1251(ch))];
    if (bucket.count > 0) {
        if (ch == '/' && p + 1 < end && p[1] == '/')
            return {TokenCode::tkComment, ReadLineComment(p, end), {}};
        const auto left = static_cast<size_t>(end - p);
        for (int i = 0; i < bucket.count; ++i) {
            std::string_view entry = KeyWords[CodeOf(bucket.codes[i])];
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

// The current token's record once its scan is known. An identifier's text is its upper case,
// in ShortIdent when it fits, else in IdentText; the text of any other token is found again
// from its code or in Source.
void SetScratch(State& s, const Scan& scan) {
    Lexeme& token = s.Scratch();
    const auto length = static_cast<size_t>(scan.End - scan.Start);
    token = Lexeme{};
    token.Code = static_cast<uint8_t>(scan.Token);
    token.End = scan.End;
    if (length < kLongToken) {
        token.Length = static_cast<uint16_t>(length);
    } else {
        token.Length = kLongToken;
        s.LongLength = static_cast<int32_t>(length);
    }
    const char* first = s.Source.data() + (scan.Start - 1);
    if (scan.Token == TokenCode::tkIdent) {
        if (length <= s.ShortIdent.size()) {
            std::transform(first, first + length, s.ShortIdent.data(),
                           [](char ch) { return UpperCp1251(ch); });
            token.Text = s.ShortIdent.data();
        } else {
            s.IdentText.assign(first, length);
            for (char& ch : s.IdentText)
                ch = UpperCp1251(ch);
            token.Text = s.IdentText.data();
        }
    } else if (!IsKeyword(scan.Token) && scan.Token != TokenCode::tkEnd) {
        token.Flags = kInSource;
    }
}

} // namespace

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

void ScanToken(State& s) {
    const Scan scan = ScanAt(s.Source.View(), s.Pos);
    if (scan.Fault) RaiseInterpError(s, *scan.Fault, scan.FaultPos);
    s.Token = scan.Token;
    s.Pos = scan.End;
    SetScratch(s, scan);
    s.Current = &s.Scratch();
}

void NextToken(State& s) {
    do {
        ScanToken(s);
    } while (s.Token == TokenCode::tkComment);
}

State::State() = default;
State::~State() = default;

void RecallingLexer::Reach(State& s) {
    if (Lexeme* kept = s.Memory->Tokens.Find(s.Pos)) return Recall(s, *kept);
    ReadAndRemember(s);
}

Lexeme* RecallingLexer::RecordAt(const State& s, int32_t pos) {
    return s.Memory->Tokens.Find(pos);
}

void RecallingLexer::ReadAndRemember(State& s) {
    const int32_t from = s.Pos;
    NextToken(s);
    Lexeme& token = s.Scratch();
    if (token.Token() == TokenCode::tkIdent && token.Length != kLongToken) {
        if (const char* kept =
                s.Memory->Tokens.Intern(std::string_view(token.Text, token.Length))) {
            token.Text = kept;
            token.Flags |= kNamed;
        }
    }
    if (Lexeme* record = s.Memory->Tokens.Offer(from, token)) Recall(s, *record);
}

bool BeginReading(State& s, bool remember) {
    s.Own = {};
    for (const TokenCode closing : {TokenCode::tkEndIf, TokenCode::tkEndLoop}) {
        Lexeme& token = s.Closing(closing);
        token.Code = static_cast<uint8_t>(closing);
        token.Length = static_cast<uint16_t>(KeyWords[CodeOf(closing)].size());
    }
    s.Current = &s.Scratch();
    s.TicksToPoll = kTicksBetweenPolls;
    s.BlockScans = 0;
    s.Memory.reset();
    if (!remember) return false;
    try {
        s.Memory = std::make_unique<LexerMemory>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!s.Memory->Tokens.Reset(s.Source.size())) {
        s.Memory.reset();
        return false;
    }
    // The variables made before the text is read (РЕЗУЛЬТАТ) have their names kept too, so
    // that every name's slot tells whether its variable exists.
    for (size_t i = 0; i < s.Vars.size(); ++i)
        if (const char* kept = s.Memory->Tokens.Intern(s.Vars[i].Name.View()))
            SlotOfKept(kept) = static_cast<int32_t>(i);
    return true;
}

void EndReading(State& s) {
    s.Memory.reset(); // it points into the variable table and the text
    s.Own = {};
    s.Current = &s.Scratch();
}

} // namespace ruscript
