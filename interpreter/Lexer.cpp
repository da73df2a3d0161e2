#include "interpreter/Lexer.h"

#include <algorithm>
#include <tuple>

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
        for (int code = CodeOf(TokenCode::tkInt); code <= CodeOf(TokenCode::tkSemicolon); ++code)
            count += static_cast<unsigned char>(KeyWords[code][0]) == byte;
        largest = std::max(largest, count);
    }
    return largest;
}
static_assert(LargestBucket() <= kBucketSize,
              "more keywords begin with one byte than a bucket holds");

consteval std::array<Candidates, 256> IndexKeyWords() {
    std::array<Candidates, 256> index{};
    for (int code = CodeOf(TokenCode::tkInt); code <= CodeOf(TokenCode::tkSemicolon); ++code) {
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

void RecallingLexer::Reach(State& s) {
    if (Lexeme* kept = s.Memo.Find(s.Pos)) return Recall(s, *kept);
    ReadAndRemember(s);
}

void RecallingLexer::ReadAndRemember(State& s) {
    const int32_t from = s.Pos;
    NextToken(s);
    Lexeme& token = s.Scratch();
    if (token.Token() == TokenCode::tkIdent && token.Length != kLongToken) {
        if (const char* kept = s.Memo.Intern(std::string_view(token.Text, token.Length))) {
            token.Text = kept;
            token.Flags |= kNamed;
        }
    }
    if (Lexeme* record = s.Memo.Offer(from, token)) Recall(s, *record);
}

Lexeme* RecallingLexer::KnownArgument(const State& s, Lexeme& open, int32_t level, Variant& value) {
    if (open.Token() != TokenCode::tkLParen || IsCheckedLevel(level + 1)) return nullptr;
    Lexeme* first = After(open);
    const Variant* var = nullptr;
    double number = 0;
    Variant inner;
    Lexeme* next = first ? KnownOperand(s, *first, level + 1, var, number, inner, true) : nullptr;
    if (!next || (var && var->IsString())) return nullptr;
    if (next->Token() == TokenCode::tkRParen) {
        SetValue(value, var, number);
        return next;
    }
    const TokenCode op = next->Token();
    if (BinaryPriority(op) == 0 || IsCheckedLevel(level + 2)) return nullptr;
    Lexeme* second = After(*next);
    const Variant* rightVar = nullptr;
    double rightNumber = 0;
    Variant innerRight;
    next = second ? KnownOperand(s, *second, level + 2, rightVar, rightNumber, innerRight, true)
                  : nullptr;
    if (!next || next->Token() != TokenCode::tkRParen || (rightVar && rightVar->IsString()))
        return nullptr;
    double a, b;
    if (RealOf(var, number, a) && RealOf(rightVar, rightNumber, b))
        return ApplyToReals(value, op, a, b) ? next : nullptr;
    SetValue(value, var, number);
    return ApplyToNumbers(value, op, rightVar ? *rightVar : Variant::Real(rightNumber)) ? next
                                                                                        : nullptr;
}

Lexeme* RecallingLexer::KnownFunction(const State& s, Lexeme& function, int32_t level,
                                      Variant& value) {
    Lexeme* open = After(function);
    if (!open) return nullptr;
    // The common argument first: two reals joined by an operator (the quotient of a remainder).
    Lexeme* first = open->Token() == TokenCode::tkLParen ? After(*open) : nullptr;
    if (first && (first->Token() == TokenCode::tkIdent || first->Flags & kHasValue) &&
        NextTwoLevelsUnchecked(level)) {
        const Variant *var = nullptr, *rightVar = nullptr;
        double number = 0, rightNumber = 0, a, b;
        Lexeme* op = KnownOperand(s, *first, level + 1, var, number, value);
        Lexeme* second = op && BinaryPriority(op->Token()) > 0 ? After(*op) : nullptr;
        Lexeme* closing =
            second && (second->Token() == TokenCode::tkIdent || second->Flags & kHasValue)
                ? KnownOperand(s, *second, level + 2, rightVar, rightNumber, value)
                : nullptr;
        Variant argument;
        if (closing && closing->Token() == TokenCode::tkRParen && RealOf(var, number, a) &&
            RealOf(rightVar, rightNumber, b) && ApplyToReals(argument, op->Token(), a, b))
            return FunctionOfNumber(value, function.Token(), argument) ? closing : nullptr;
    }
    Variant argument;
    Lexeme* closing = KnownArgument(s, *open, level, argument);
    return closing && FunctionOfNumber(value, function.Token(), argument) ? closing : nullptr;
}

Known RecallingLexer::KnownChain(State& s, int32_t minPriority, Variant& value,
                                 const KnownStart& start) {
    struct Step {
        Lexeme* op;
        Lexeme* after;
        const Variant* var;
        double number;
    };
    std::array<Step, std::tuple_size_v<decltype(State::Computed)>> steps;
    steps[0] = {start.op, start.after, start.rightVar, start.rightNumber};
    size_t count = 1;
    for (Lexeme* op = start.after;; op = steps[count - 1].after) {
        if (count == steps.size()) return Known::None;
        Step& step = steps[count];
        Lexeme* operand = After(*op);
        step = {op, nullptr, nullptr, 0};
        if (operand)
            step.after =
                KnownOperand(s, *operand, s.Depth + 2, step.var, step.number, s.Computed[count]);
        if (!step.after) return Known::None;
        const int32_t next = BinaryPriority(step.after->Token());
        if (next > BinaryPriority(op->Token())) return Known::None; // the operand goes on
        ++count;
        if (next <= minPriority) break;
    }
    if (start.var != &value) SetValue(value, start.var, start.number);
    for (size_t k = 0; k < count; ++k) {
        const Step& step = steps[k];
        CountTowardsPoll(s);
        Recall(s, *step.after);
        const int32_t operatorPos = step.op->End - step.op->Length;
        if (step.var)
            Apply(s, operatorPos, value, step.op->Token(), *step.var);
        else
            Apply(s, operatorPos, value, step.op->Token(), step.number);
    }
    return Known::Whole;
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
    s.Blocks.Release();
    if (!remember || !s.Memo.Reset(s.Source.size())) return false;
    // The variables made before the text is read (РЕЗУЛЬТАТ) have their names kept too, so
    // that every name's slot tells whether its variable exists.
    for (size_t i = 0; i < s.Vars.size(); ++i)
        if (const char* kept = s.Memo.Intern(s.Vars[i].Name.View()))
            TokenMemo::SlotOf(kept) = static_cast<int32_t>(i);
    return true;
}

void EndReading(State& s) {
    s.Memo.Release(); // it points into the variable table and the text
    s.Blocks.Release();
    s.Own = {};
    s.Current = &s.Scratch();
}

} // namespace ruscript
