#include "interpreter/Check.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "interpreter/CheckScan.h"
#include "interpreter/Nesting.h"
#include "interpreter/Words.h"
#include "rtl/CodePage.h"
#include "rtl/Stack.h"

namespace ruscript {
namespace {

// The keywords that a name split by the lexer hides inside an expression, where the text goes
// on without a fault: the built-in functions and the logical operators (ЦЕЛ, И). A statement's
// or block's keyword glued to what follows it (ЕСЛИx) reads as it was most likely meant; as a
// name it gives a fault.
bool IsOperatorWord(TokenCode code) {
    return IsWordKeyword(code) && (IsFunction(code) || Priority(code) > 0);
}

// What an expression is known to give without running it.
enum class Kind : uint8_t { Unknown, Number, String };

Kind Combined(TokenCode op, Kind left, Kind right) {
    switch (op) {
    case TokenCode::tkPlus: return left == right ? left : Kind::Unknown;
    case TokenCode::tkMinus:
    case TokenCode::tkMul:
    case TokenCode::tkDiv:
    case TokenCode::tkPower:
    case TokenCode::tkOr:
    case TokenCode::tkAnd: return Kind::Number;
    default: return Kind::Unknown; // a comparison's boolean
    }
}

// Names as the variable table compares them, letter case aside: slices of the text.
struct FoldedHash {
    size_t operator()(std::string_view name) const {
        uint64_t hash = 14695981039346656037u; // 64-bit FNV-1a, cut to a narrower size_t
        for (char ch : name)
            hash = (hash ^ static_cast<unsigned char>(rtl::UpperCp1251(ch))) * 1099511628211u;
        return static_cast<size_t>(hash);
    }
};
struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return rtl::UpperCp1251(x) == rtl::UpperCp1251(y);
               });
    }
};

// All that the check finds, collected as it reads: the result's lists, and the partners as
// PartnerIndex keeps them.
struct Findings {
    CheckResult& result;
    std::vector<int32_t> partners;
};

// The run's grammar read without evaluating, every branch, always forward: a block is read
// within the one around it, so a text whose blocks are tangled is still read once. What a
// level of nesting does besides recursing stays out of line ([[gnu::noinline]]), so that the
// recursion's frames stay small: some 300 bytes a level, 15 MB at the bound.
class Checker {
public:
    Checker(std::string_view text, const Blocks& blocks, Findings& found)
        : text_(text), blocks_(blocks), found_(found), t_(TokenAt(text, 1)) {
        const char* low = rtl::StackLowEnd();
        floor_ = low ? low + kStackReserve : nullptr;
    }

    void Program() {
        const int32_t end = TextEnd();
        for (;;) {
            Statements(end);
            if (t_.Code == TokenCode::tkEnd) break;
            const int32_t at = t_.Start;
            Fail(ErrorCode::UnexpectedStatement); // "Неожиданный оператор": the run stops here
            SkipLine();
            if (t_.Start != at) continue;
            Skip(); // a stray block keyword: on past it, and at the next line
            SkipLine();
        }
        FlushSplit();
    }

private:
    int32_t TextEnd() const { return static_cast<int32_t>(text_.size()) + 1; }

    // ---- tokens ----

    // On past the current token, which the statement being read takes.
    void Next() {
        if (IsSplitName(text_, t_)) NoteSplit();
        Skip();
    }
    // On past it, reading nothing into it.
    void Skip() {
        prevStart_ = t_.Start;
        prevEnd_ = t_.End;
        if (t_.Code != TokenCode::tkEnd) t_ = TokenAt(text_, t_.Resume);
    }
    // To the token that starts at `start`, past all before it.
    void JumpTo(int32_t start) {
        if (t_.Start != start) t_ = TokenAt(text_, start);
    }

    // ---- faults ----

    // A fault at the current token.
    void Fail(ErrorCode code) { Mark(code, t_.Start, t_.End, TakeReading()); }
    // A missing piece, which a run reports at the current token: marked right after the token
    // before it, where it is typed.
    void FailMissing(ErrorCode code) { Mark(code, prevEnd_, prevEnd_, TakeReading()); }
    // Nesting past the bound, at the token current where a run checks it.
    void TooDeep(int32_t start, int32_t end, bool atToken) {
        TakeReading();
        Mark(kTooDeep, start, end, 0, atToken);
        tooDeep_ = true;
    }

    // `atToken`: a lexical fault at the current token has said it already, and a run
    // reports that one. One mark a place; an unclosed block's mark stands at its keyword.
    [[gnu::noinline]] void Mark(ErrorCode code, int32_t start, int32_t end, int32_t reading,
                                bool atToken = true) {
        failed_ = true;
        tooDeep_ = false;
        ++faults_;
        if (atToken && t_.Code == kBarrier) return;
        if (start == lastMark_ || blocks_.Unclosed(start)) return;
        lastMark_ = start;
        found_.result.Marks.push_back({code, start, end, reading});
    }

    // On at the next line, but not past a block keyword, which the blocks need: where no
    // comment can run past the line's end (no "{" stands in the rest of it), straight there
    // or to its first block keyword, else token by token.
    void SkipLine() {
        failed_ = false;
        if (t_.Code == TokenCode::tkEnd || IsBlockKeyword(t_.Code)) return;
        const int32_t lineEnd = LineEnd(t_.Start);
        if (BraceFrom(t_.Start) >= lineEnd) {
            const int32_t keyword = blocks_.BlockKeywordFrom(t_.Start + 1, lineEnd);
            return JumpTo(keyword != 0 ? keyword : lineEnd);
        }
        while (t_.Code != TokenCode::tkEnd && t_.Start < lineEnd &&
               (t_.Code == kBarrier || !IsBlockKeyword(t_.Code)))
            Skip();
    }

    // The first "{" at or after `position` (past the text: none); kept as LineEnd keeps its.
    int32_t BraceFrom(int32_t position) {
        if (position < braceFrom_ || position > braceAt_) {
            const size_t at = text_.find('{', static_cast<size_t>(position - 1));
            braceFrom_ = position;
            braceAt_ = at == std::string_view::npos ? TextEnd() + 1 : static_cast<int32_t>(at) + 1;
        }
        return braceAt_;
    }

    // The CR of the CR LF that ends the line of `position`; the line last asked for is kept,
    // so that a line is searched once however many faults it has.
    int32_t LineEnd(int32_t position) {
        if (position < lineFrom_ || position >= lineEnd_) {
            const size_t at = text_.find("\r\n", static_cast<size_t>(position - 1));
            lineFrom_ = position;
            lineEnd_ = at == std::string_view::npos ? TextEnd() : static_cast<int32_t>(at) + 1;
        }
        return lineEnd_;
    }

    // ---- names the lexer splits ----

    // The split name just read waits for the end of its statement: a warning if the statement
    // has no fault (for the operator words only), else the fault's reading.
    [[gnu::noinline]] void NoteSplit() {
        FlushSplit();
        pendingSplit_ = t_.Start;
        pendingWarns_ = IsOperatorWord(t_.Code);
        if (pendingWarns_) splitInStatement_ = true;
    }
    void FlushSplit() {
        if (pendingSplit_ != 0 && pendingWarns_)
            Warn(WarningKind::SplitName, pendingSplit_, NameEnd(text_, pendingSplit_));
        pendingSplit_ = 0;
    }
    // The split name that a fault at the current token comes from: that token, or one read
    // before it in the statement.
    int32_t TakeReading() {
        if (!IsSplitName(text_, t_)) return std::exchange(pendingSplit_, 0);
        FlushSplit();
        return t_.Start;
    }

    [[gnu::noinline]] void Warn(WarningKind kind, int32_t start, int32_t end) {
        found_.result.Warnings.push_back({kind, start, end});
    }

    // ---- statements ----

    // One level deeper; false past the run's bound or what the stack holds.
    class Level {
    public:
        explicit Level(Checker& c) : c_(c) {
            char probe;
            ok_ = ++c.depth_ <= kMaxNesting &&
                  reinterpret_cast<uintptr_t>(&probe) >= reinterpret_cast<uintptr_t>(c.floor_);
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
        if (!level) return TooDeep(t_.Start, t_.End, true); // where the run's list begins
        while (t_.Start < limit) {
            switch (t_.Code) {
            case TokenCode::tkIdent: Assign(); break;
            case TokenCode::tkMessage: Message(); break;
            case TokenCode::tkIf: If(limit); break;
            case TokenCode::tkWhile: While(limit); break;
            case TokenCode::tkSemicolon: Skip(); continue;
            case kBarrier:
                ++faults_;
                SkipLine();
                continue;
            default: return;
            }
            if (failed_)
                SkipLine();
            else
                FlushSplit();
        }
    }

    // A new statement's span, in the order of the text; EndStatement completes it.
    size_t StartStatement() {
        FlushSplit();
        splitInStatement_ = false;
        found_.result.Statements.push_back({t_.Start, 0, 0});
        return found_.result.Statements.size() - 1;
    }
    void EndStatement(size_t span, int32_t headEnd = 0) {
        StatementSpan& s = found_.result.Statements[span];
        s.End = prevEnd_;
        s.HeadEnd = headEnd != 0 ? headEnd : prevEnd_;
    }

    [[gnu::noinline]] void Assign() {
        const size_t span = StartStatement();
        const std::string_view name = text_.substr(t_.Start - 1, t_.End - t_.Start);
        Next();
        if (t_.Code != TokenCode::tkEq) {
            FailMissing(ErrorCode::ExpectedAssignment);
            return EndStatement(span);
        }
        Next();
        assigning_ = true;
        secondEquals_ = false;
        Expression(0);
        assigning_ = false;
        NoteAssignment(name);
        EndStatement(span);
    }

    [[gnu::noinline]] void Message() {
        const size_t span = StartStatement();
        Next();
        Expression(0);
        EndStatement(span);
    }

    // A block's statements up to `to`: a token where none can start ends the branch, and the
    // rest of it would be skipped; that is marked too, as a hint.
    [[gnu::noinline]] void Branch(int32_t to) {
        Statements(to);
        if (t_.Start < to && !failed_) Fail(ErrorCode::UnexpectedStatement);
        failed_ = false;
        JumpTo(to);
    }

    [[gnu::noinline]] void If(int32_t limit) {
        const size_t span = StartStatement();
        const int32_t start = t_.Start;
        const int32_t matched = blocks_.IfEnd(start);
        const bool closed = matched != kNone && matched < limit;
        const int32_t end = closed ? matched : limit;
        const size_t group = OpenGroup();
        Next();
        Expression(0);
        if (!failed_ && t_.Code != TokenCode::tkThen) FailMissing(ErrorCode::MissingThen);
        const bool headFailed = failed_;
        int32_t headEnd = 0;
        if (headFailed) {
            EndStatement(span);
        } else {
            NextMember();
            headEnd = prevEnd_;
            FlushSplit();
        }
        if (headFailed && tooDeep_) { // deeper still: nothing more can be said inside
            JumpTo(end);
            failed_ = false;
        } else {
            Branches(start, end);
        }
        if (closed) NextMember();
        CloseGroup(group);
        if (!headFailed) EndStatement(span, headEnd);
    }

    // The branches of the ЕСЛИ at `start`, up to `end`: after its ТОГДА (on the next line
    // after a fault in its head), and after each ИНАЧЕ at its own level.
    void Branches(int32_t start, int32_t end) {
        if (failed_) {
            SkipLine();
            if (t_.Code == TokenCode::tkThen) Skip();
        }
        for (const Blocks::Pair& e : blocks_.ElsesOf(start)) {
            if (e.Value < t_.Start) continue;
            if (e.Value >= end) break;
            Branch(e.Value);
            NextMember();
        }
        Branch(end);
    }

    [[gnu::noinline]] void While(int32_t limit) {
        const size_t span = StartStatement();
        const size_t group = OpenGroup();
        Next();
        const int32_t condition = t_.Start;
        const size_t firstName = names_.size();
        collecting_ = ++loopsRead_;
        Expression(0);
        collecting_ = 0;
        const int32_t conditionEnd = prevEnd_;
        if (!failed_ && t_.Code != TokenCode::tkLoop) FailMissing(ErrorCode::MissingLoop);
        if (failed_) { // without its ЦИКЛ the body is unknown: on after its КОНЕЦЦИКЛА
            EndStatement(span);
            ReleaseNames(firstName);
            const int32_t next = blocks_.UnpairedEndLoopFrom(t_.Start);
            if (next != kNone && next < limit) {
                JumpTo(next);
                Skip();
            } else {
                JumpTo(limit);
            }
            failed_ = false;
            return CloseGroup(group);
        }
        const int32_t loop = t_.Start;
        NextMember();
        const int32_t headEnd = prevEnd_;
        FlushSplit();
        const int32_t matched = blocks_.LoopEnd(loop);
        const bool closed = matched != kNone && matched < limit;
        open_.push_back({firstName, assignments_, faults_, condition, conditionEnd});
        Branch(closed ? matched : limit);
        if (closed) NextMember();
        EndLoop(closed);
        CloseGroup(group);
        EndStatement(span, headEnd);
    }

    // The keywords of the blocks being read, each block's after those of the one around it:
    // a block's group opens at its first keyword, takes each keyword as it is read, and is
    // added to the partners, in one piece, when the block is done.
    size_t OpenGroup() {
        members_.push_back(t_.Start);
        return members_.size() - 1;
    }
    void NextMember() {
        members_.push_back(t_.Start);
        Next();
    }
    [[gnu::noinline]] void CloseGroup(size_t first) {
        found_.partners.insert(found_.partners.end(), members_.begin() + first, members_.end());
        found_.partners.back() = -found_.partners.back();
        members_.resize(first);
    }

    // ---- expressions ----

    Kind Expression(int32_t minPriority) {
        Level level(*this);
        if (!level) { // a run checks the level before it reads the expression's first token
            TooDeep(prevStart_, prevEnd_, false);
            return Kind::Unknown;
        }
        const int32_t start = t_.Start;
        Kind left = Primary();
        while (!failed_ && IsBinaryOperator(t_.Code) && Priority(t_.Code) > minPriority) {
            const TokenCode op = t_.Code;
            if (op == TokenCode::tkEq) NoteEquals();
            Next();
            const Kind right = Expression(Priority(op));
            if (failed_) break;
            if (IsComparison(op) && ((left == Kind::String && right == Kind::Number) ||
                                     (left == Kind::Number && right == Kind::String)))
                Warn(WarningKind::StringWithNumber, start, prevEnd_);
            left = Combined(op, left, right);
        }
        return left;
    }

    Kind Primary() {
        switch (t_.Code) {
        case TokenCode::tkIdent:
            if (collecting_ != 0) CollectName();
            Next();
            return Kind::Unknown;
        case TokenCode::tkString: Next(); return Kind::String;
        case TokenCode::tkNumber: Next(); return Kind::Number;
        case TokenCode::tkNot:
        case TokenCode::tkMinus: {
            const int32_t priority = Priority(t_.Code);
            Next();
            Expression(priority);
            return Kind::Number;
        }
        case TokenCode::tkLParen: return Parenthesised();
        default:
            if (!IsFunction(t_.Code)) {
                FailMissing(ErrorCode::ExpectedExpression);
                return Kind::Unknown;
            }
            Next(); // a built-in function, and its argument in parentheses
            if (t_.Code != TokenCode::tkLParen) {
                FailMissing(ErrorCode::ExpectedOpenParen);
                return Kind::Unknown;
            }
            Parenthesised();
            return Kind::Number;
        }
    }

    // At "(": an expression, then ")".
    Kind Parenthesised() {
        Next();
        ++parentheses_;
        const Kind kind = Expression(0);
        --parentheses_;
        if (failed_) return kind;
        if (t_.Code != TokenCode::tkRParen) {
            FailMissing(ErrorCode::ExpectedCloseParen);
            return kind;
        }
        Next();
        return kind;
    }

    // An "=" in an assignment's right side, outside parentheses: it compares. Once a statement,
    // and not after a split name, which says more.
    void NoteEquals() {
        if (!assigning_ || parentheses_ != 0 || splitInStatement_ || secondEquals_) return;
        secondEquals_ = true;
        Warn(WarningKind::SecondEquals, t_.Start, t_.End);
    }

    // ---- loops whose condition cannot change ----

    // The name at the current token, in the condition being read: watched, once a loop.
    [[gnu::noinline]] void CollectName() {
        const std::string_view name = text_.substr(t_.Start - 1, t_.End - t_.Start);
        Watch& watch = watched_[name];
        if (watch.Collector == collecting_) return;
        watch.Collector = collecting_;
        ++watch.Loops;
        names_.push_back(name);
    }
    void ReleaseNames(size_t first) {
        for (size_t k = first; k < names_.size(); ++k) {
            auto found = watched_.find(names_[k]);
            if (--found->second.Loops == 0) watched_.erase(found);
        }
        names_.resize(first);
    }
    void NoteAssignment(std::string_view name) {
        ++assignments_;
        if (watched_.empty()) return;
        auto found = watched_.find(name);
        if (found != watched_.end()) found->second.Assigned = assignments_;
    }
    // A loop read to its end: certain only when closed, without a fault, over names.
    [[gnu::noinline]] void EndLoop(bool closed) {
        const OpenLoop loop = open_.back();
        open_.pop_back();
        bool changes = false;
        for (size_t k = loop.FirstName; k < names_.size() && !changes; ++k)
            changes = watched_.find(names_[k])->second.Assigned > loop.Assignments;
        if (closed && faults_ == loop.Faults && names_.size() > loop.FirstName && !changes)
            Warn(WarningKind::UnchangingLoop, loop.Condition, loop.ConditionEnd);
        ReleaseNames(loop.FirstName);
    }

    struct Watch {
        int32_t Loops = 0;     // the open loops whose condition has the name
        int32_t Collector = 0; // the loop that last took it
        uint64_t Assigned = 0; // the last assignment to it, by number
    };
    struct OpenLoop {
        size_t FirstName;     // its names in names_
        uint64_t Assignments; // assignments before its body
        uint64_t Faults;      // faults before its body
        int32_t Condition, ConditionEnd;
    };

    std::string_view text_;
    const Blocks& blocks_;
    Findings& found_;
    CheckToken t_;                        // the current token
    int32_t prevStart_ = 0, prevEnd_ = 0; // the one before it
    bool failed_ = false;
    bool tooDeep_ = false; // the fault is the nesting bound
    int32_t lastMark_ = 0;
    uint64_t faults_ = 0;
    int32_t lineFrom_ = 0, lineEnd_ = 0, braceFrom_ = 0, braceAt_ = 0;
    int32_t depth_ = 0;
    const char* floor_ = nullptr;
    // names split by the lexer; an assignment's "="
    int32_t pendingSplit_ = 0;
    bool pendingWarns_ = false;
    bool splitInStatement_ = false;
    bool assigning_ = false, secondEquals_ = false;
    int32_t parentheses_ = 0;
    // loops
    std::unordered_map<std::string_view, Watch, FoldedHash, FoldedEqual> watched_;
    std::vector<std::string_view> names_; // the open loops' names, each loop's after its outer's
    std::vector<OpenLoop> open_;
    std::vector<int32_t> members_; // the keywords of the open blocks
    int32_t collecting_ = 0, loopsRead_ = 0;
    uint64_t assignments_ = 0;
};

} // namespace

CheckResult CheckText(std::string_view text) {
    CheckResult result;
    Findings found{result, {}};
    PositionSet parens;
    {
        Blocks blocks(text, result.Marks);
        Checker(text, blocks, found).Program();
        parens = blocks.TakeParens();
    }
    // The lexical faults and the unclosed blocks come first, each in order, then the grammar's:
    // most texts have marks of one kind, already in order.
    auto& marks = result.Marks;
    auto byStart = [](const CheckMark& a, const CheckMark& b) { return a.Start < b.Start; };
    if (!std::is_sorted(marks.begin(), marks.end(), byStart))
        std::sort(marks.begin(), marks.end(), byStart);
    marks.erase(
        std::unique(marks.begin(), marks.end(),
                    [](const CheckMark& a, const CheckMark& b) { return a.Start == b.Start; }),
        marks.end());
    auto& warnings = result.Warnings;
    auto inOrder = [](const CheckWarning& a, const CheckWarning& b) {
        return std::tie(a.Start, a.Kind, a.End) < std::tie(b.Start, b.Kind, b.End);
    };
    if (!std::is_sorted(warnings.begin(), warnings.end(), inOrder))
        std::sort(warnings.begin(), warnings.end(), inOrder);
    result.Partners = PartnerIndex(std::move(found.partners), std::move(parens));
    return result;
}

const StatementSpan* CheckResult::StatementAt(int32_t start) const {
    auto found = std::lower_bound(
        Statements.begin(), Statements.end(), start,
        [](const StatementSpan& span, int32_t position) { return span.Start < position; });
    return found != Statements.end() && found->Start == start ? &*found : nullptr;
}

} // namespace ruscript
