#include "interpreter/Check.h"

#include <algorithm>
#include <unordered_map>

#include "interpreter/Expression.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/LineIndex.h"
#include "rtl/Stack.h"

namespace ruscript {
namespace {

constexpr int32_t kNone = -1;

struct Tok {
    TokenCode Code;
    int32_t Start, End; // End one past the token
    int32_t Line;
    int32_t Match = kNone; // ЕСЛИ → КОНЕЦЕСЛИ, ЦИКЛ → КОНЕЦЦИКЛА, "(" → ")": indexes
};

// Each ЕСЛИ's ИНАЧЕ at its own level, by the ЕСЛИ's index.
using Elses = std::unordered_map<int32_t, std::vector<int32_t>>;

// A lexical fault stood here: the rest of its line is not read. (No scan delivers comments
// into the list, so the code is free for it.)
constexpr TokenCode kBarrier = TokenCode::tkComment;

bool IsBlockKeyword(TokenCode code) {
    return code >= TokenCode::tkIf && code <= TokenCode::tkEndLoop;
}

// Lines of positions asked for in increasing order, counted as LineOfPos counts them: the
// lexical pass's tokens, one after another, with no search.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    int32_t Of(int32_t position) {
        for (; at_ < text_.size() && static_cast<int64_t>(at_) < position; ++at_)
            if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++line_;
        return line_;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    int32_t line_ = 1;
};

// The first character of the line after `position`, or 0 at the last line.
int32_t NextLineStart(std::string_view text, int32_t position) {
    const size_t at = text.find('\n', static_cast<size_t>(position - 1));
    return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 2;
}

// ---- the lexical pass: tokens, lexical faults, and which block keyword closes which ----

struct Lexed {
    std::vector<Tok> toks; // ends with tkEnd
    Elses elses;
    std::vector<CheckMark> marks;
};

Lexed Lex(std::string_view text) {
    Lexed out;
    Lines lines(text);
    for (int32_t pos = 1;;) {
        const Scan scan = ScanAt(text, pos);
        if (scan.Fault) {
            const int32_t end =
                *scan.Fault == ErrorCode::UnexpectedChar ? scan.Start + 1 : scan.FaultPos;
            out.marks.push_back({*scan.Fault, scan.FaultPos, 0, scan.Start, end});
            out.toks.push_back({kBarrier, scan.Start, end, lines.Of(scan.Start), kNone});
            pos = *scan.Fault == ErrorCode::UnterminatedComment ? 0 : NextLineStart(text, end);
            if (pos == 0) pos = static_cast<int32_t>(text.size()) + 1;
            continue;
        }
        if (scan.Token == TokenCode::tkComment) {
            pos = scan.End;
            continue;
        }
        out.toks.push_back({scan.Token, scan.Start, scan.End, lines.Of(scan.Start), kNone});
        if (scan.Token == TokenCode::tkEnd) return out;
        pos = scan.End;
    }
}

// Pairs the block keywords as the run's block scans do (conditionals by ЕСЛИ, loops by ЦИКЛ)
// and the parentheses; marks the blocks that the text never closes.
void Pair(Lexed& lexed) {
    std::vector<int32_t> ifs, loops, parens;
    auto& toks = lexed.toks;
    for (int32_t k = 0; k < static_cast<int32_t>(toks.size()); ++k) {
        auto close = [&](std::vector<int32_t>& open) {
            if (open.empty()) return;
            toks[open.back()].Match = k;
            toks[k].Match = open.back();
            open.pop_back();
        };
        switch (toks[k].Code) {
        case TokenCode::tkIf: ifs.push_back(k); break;
        case TokenCode::tkElse:
            if (!ifs.empty()) lexed.elses[ifs.back()].push_back(k);
            break;
        case TokenCode::tkEndIf: close(ifs); break;
        case TokenCode::tkLoop: loops.push_back(k); break;
        case TokenCode::tkEndLoop: close(loops); break;
        case TokenCode::tkLParen: parens.push_back(k); break;
        case TokenCode::tkRParen: close(parens); break;
        default: break;
        }
    }
    for (int32_t k : ifs)
        lexed.marks.push_back(
            {ErrorCode::MissingEndIf, toks[k].Start, 0, toks[k].Start, toks[k].End});
    for (int32_t k : loops)
        lexed.marks.push_back(
            {ErrorCode::MissingEndLoop, toks[k].Start, 0, toks[k].Start, toks[k].End});
}

// ---- the syntax pass: the run's grammar, without evaluating ----

class Checker {
public:
    Checker(const Lexed& lexed, std::vector<CheckMark>& marks, std::vector<Partners>& groups)
        : toks_(lexed.toks), elses_(lexed.elses), marks_(marks), groups_(groups) {
        const char* low = rtl::StackLowEnd();
        floor_ = low ? low + kStackReserve : nullptr;
    }

    void Program() {
        const auto end = static_cast<int32_t>(toks_.size()) - 1; // the tkEnd
        for (;;) {
            Statements(end);
            if (i_ >= end) return;
            const int32_t at = i_;
            Fail(ErrorCode::UnexpectedStatement); // "Неожиданный оператор": the run stops here
            SkipLine();
            if (i_ == at) Next(); // a stray block keyword: on past it
        }
    }

private:
    TokenCode Code() const { return toks_[i_].Code; }
    void Next() {
        if (i_ + 1 < static_cast<int32_t>(toks_.size())) ++i_;
    }

    // A fault at the current token; a lexical one there has said it already.
    void Fail(ErrorCode code) {
        failed_ = true;
        const Tok& t = toks_[i_];
        if (t.Code != kBarrier) marks_.push_back({code, t.Start, 0, t.Start, t.End});
    }

    // On at the next line, but not past a block keyword, which the blocks need.
    void SkipLine() {
        const int32_t line = toks_[i_].Line;
        while (Code() != TokenCode::tkEnd && toks_[i_].Line == line &&
               (Code() == kBarrier || !IsBlockKeyword(Code())))
            Next();
        failed_ = false;
    }

    // One level deeper; false, and nothing more said of the line, past what the stack holds.
    class Level {
    public:
        explicit Level(Checker& c) : c_(c) {
            char probe;
            ok_ = ++c.depth_ <= kMaxNesting &&
                  reinterpret_cast<uintptr_t>(&probe) >= reinterpret_cast<uintptr_t>(c.floor_);
            if (!ok_) c.failed_ = true;
        }
        ~Level() { --c_.depth_; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        explicit operator bool() const { return ok_; }

    private:
        Checker& c_;
        bool ok_;
    };

    // Statements from the current token while they start there, up to `limit`.
    void Statements(int32_t limit) {
        Level level(*this);
        if (!level) return;
        while (i_ < limit) {
            switch (Code()) {
            case TokenCode::tkIdent: Assign(); break;
            case TokenCode::tkMessage:
                Next();
                Expression(0);
                break;
            case TokenCode::tkIf: If(); break;
            case TokenCode::tkWhile: While(); break;
            case TokenCode::tkSemicolon: Next(); continue;
            case kBarrier: SkipLine(); continue;
            default: return;
            }
            if (failed_) SkipLine();
        }
    }

    void Assign() {
        Next();
        if (Code() != TokenCode::tkEq) return Fail(ErrorCode::ExpectedAssignment);
        Next();
        Expression(0);
    }

    void Expression(int32_t minPriority) {
        Level level(*this);
        if (!level) return;
        Primary();
        while (!failed_ && IsBinaryOperator(Code()) && Priority(Code()) > minPriority) {
            const int32_t priority = Priority(Code());
            Next();
            Expression(priority);
        }
    }

    void Primary() {
        switch (Code()) {
        case TokenCode::tkIdent:
        case TokenCode::tkString:
        case TokenCode::tkNumber: Next(); return;
        case TokenCode::tkInt:
        case TokenCode::tkAbs:
            Next();
            if (Code() != TokenCode::tkLParen) return Fail(ErrorCode::ExpectedOpenParen);
            return Parenthesised();
        case TokenCode::tkNot:
        case TokenCode::tkMinus: {
            const int32_t priority = Priority(Code());
            Next();
            return Expression(priority);
        }
        case TokenCode::tkLParen: return Parenthesised();
        default: return Fail(ErrorCode::ExpectedExpression);
        }
    }

    // At "(": an expression, then ")".
    void Parenthesised() {
        Next();
        Expression(0);
        if (failed_) return;
        if (Code() != TokenCode::tkRParen) return Fail(ErrorCode::ExpectedCloseParen);
        Next();
    }

    // A block's statements from `from` to `to`: a token where none can start ends the
    // branch, and the rest of it would be skipped; that is marked too, as a hint.
    void Branch(int32_t from, int32_t to) {
        i_ = from;
        Statements(to);
        if (i_ < to && !failed_) Fail(ErrorCode::UnexpectedStatement);
        failed_ = false;
        i_ = to;
    }

    void If() {
        const int32_t ifAt = i_;
        const Tok& keyword = toks_[ifAt];
        const int32_t end = keyword.Match != kNone ? keyword.Match : Last();
        Partners group;
        group.Members.push_back({keyword.Start, keyword.End});
        Next();
        Expression(0);
        if (!failed_ && Code() != TokenCode::tkThen) Fail(ErrorCode::MissingThen);
        if (failed_) {
            SkipLine();
        } else {
            group.Members.push_back({toks_[i_].Start, toks_[i_].End});
            Next();
        }
        int32_t from = std::min(i_, end);
        const auto found = elses_.find(ifAt);
        for (int32_t e : found == elses_.end() ? std::vector<int32_t>{} : found->second) {
            if (e < from) continue;
            Branch(from, e);
            group.Members.push_back({toks_[e].Start, toks_[e].End});
            from = e + 1;
        }
        Branch(from, end);
        if (toks_[ifAt].Match != kNone) {
            group.Members.push_back({toks_[end].Start, toks_[end].End});
            Next();
        }
        groups_.push_back(std::move(group));
    }

    void While() {
        Partners group;
        group.Members.push_back({toks_[i_].Start, toks_[i_].End});
        Next();
        Expression(0);
        if (!failed_ && Code() != TokenCode::tkLoop) Fail(ErrorCode::MissingLoop);
        if (failed_) { // without its ЦИКЛ the body is unknown: on after its КОНЕЦЦИКЛА
            SkipToUnpairedEndLoop();
            groups_.push_back(std::move(group));
            return;
        }
        const Tok& loop = toks_[i_];
        group.Members.push_back({loop.Start, loop.End});
        const int32_t end = loop.Match != kNone ? loop.Match : Last();
        const bool closed = loop.Match != kNone;
        Branch(i_ + 1, end);
        if (closed) {
            group.Members.push_back({toks_[end].Start, toks_[end].End});
            Next();
        }
        groups_.push_back(std::move(group));
    }

    int32_t Last() const { return static_cast<int32_t>(toks_.size()) - 1; }

    // Past the first КОНЕЦЦИКЛА that no ЦИКЛ pairs: the end of a loop that lost its ЦИКЛ.
    void SkipToUnpairedEndLoop() {
        while (Code() != TokenCode::tkEnd &&
               !(Code() == TokenCode::tkEndLoop && toks_[i_].Match == kNone))
            Next();
        if (Code() == TokenCode::tkEndLoop) Next();
        failed_ = false;
    }

    const std::vector<Tok>& toks_;
    const Elses& elses_;
    std::vector<CheckMark>& marks_;
    std::vector<Partners>& groups_;
    int32_t i_ = 0;
    bool failed_ = false;
    int32_t depth_ = 0;
    const char* floor_ = nullptr;
};

// The parentheses that the lexical pass paired.
void ParenGroups(const std::vector<Tok>& toks, std::vector<Partners>& groups) {
    for (const Tok& t : toks)
        if (t.Code == TokenCode::tkLParen && t.Match != kNone)
            groups.push_back({{{t.Start, t.End}, {toks[t.Match].Start, toks[t.Match].End}}});
}

} // namespace

CheckResult CheckText(std::string_view text) {
    Lexed lexed = Lex(text);
    Pair(lexed);
    CheckResult result;
    result.Marks = std::move(lexed.marks);
    Checker(lexed, result.Marks, result.Groups).Program();
    ParenGroups(lexed.toks, result.Groups);
    // In the order of the text, one mark a place, each with its line.
    auto& marks = result.Marks;
    std::stable_sort(marks.begin(), marks.end(),
                     [](const CheckMark& a, const CheckMark& b) { return a.Start < b.Start; });
    marks.erase(
        std::unique(marks.begin(), marks.end(),
                    [](const CheckMark& a, const CheckMark& b) { return a.Start == b.Start; }),
        marks.end());
    const LineIndex lines(text); // the marks' positions are not all in order
    for (CheckMark& mark : marks)
        mark.Line = lines.Of(mark.Position);
    return result;
}

} // namespace ruscript
