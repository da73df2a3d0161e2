// A check of a program text without running it, for the editor's marks and ruscript-run
// --check: every lexical fault, every block without its closing keyword, every fault of form
// that a run would report on reaching that text (an expected expression, a missing parenthesis
// or "=", a keyword missing after a condition, a token where no statement can start, nesting
// past the run's bound), all branches included; warnings for the language's traps, which are
// no faults; every statement it reads, with its extent; and for each block keyword and
// parenthesis, its partners. It never evaluates anything, so it finds no run-time error; a run
// still reports exactly what it reports. After a fault it goes on at the next line, so one
// mistake gives one mark. Time and memory are linear in the text's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "interpreter/Errors.h"
#include "interpreter/PositionSet.h"

namespace ruscript {

// The code of a mark for the run's nesting bound, "Слишком глубокая вложенность", which a run
// reports as a run-time error and no code of the interpreter's names.
inline constexpr ErrorCode kTooDeep = static_cast<ErrorCode>(-1);

// One fault: its code and the text it concerns, to underline ([Start, End)). A missing piece ("=",
// an expression, a parenthesis, ТОГДА, ЦИКЛ) is marked as a place, Start = End, right after the
// token before it, where it is typed; so is the end of the text. A block without its closing
// keyword is marked at its opening keyword, where it is fixed (a run reports it at the end of the
// text). Its line is that of Start.
struct CheckMark {
    ErrorCode Code = ErrorCode::UnexpectedStatement;
    int32_t Start = 0, End = 0;
    // A fault that comes from a name the lexer splits (ИМЯ read as И МЯ): the name's start.
    int32_t Reading = 0;
    bool operator==(const CheckMark&) const = default;
};

// The position whose line is the mark's own: its first character, or for a place the character
// before it (the end of the token it follows, which may end its line).
inline int32_t LineAnchor(const CheckMark& mark) {
    return mark.End > mark.Start || mark.Start <= 1 ? mark.Start : mark.Start - 1;
}

// Where a run reports the mark's fault: a missing piece at the token after its place, an
// unclosed string or comment where the text ends it, the rest at their start (an unclosed
// block, which a run reports at the end of the text, excepted).
int32_t RunPosition(std::string_view text, const CheckMark& mark);

// A trap of the language that is no fault: the text runs, but likely not as meant.
enum class WarningKind : uint8_t {
    SplitName, // a name whose beginning the lexer reads as a keyword (индекс: И НДЕКС)
    SecondEquals,     // a second "=" in an assignment's right side, which compares
    UnchangingLoop,   // a loop whose body assigns no variable of its condition
    StringWithNumber, // a string literal compared with a number
};

// One warning over [Start, End): the name, the "=", the loop's condition or the comparison.
struct CheckWarning {
    WarningKind Kind = WarningKind::SplitName;
    int32_t Start = 0, End = 0;
    bool operator==(const CheckWarning&) const = default;
};

// One statement as the check reads it: an assignment, a СООБЩИТЬ, an ЕСЛИ or a ПОКА. Start is
// its first token's first character (where a run pauses before it), End one past its last
// token (for ЕСЛИ and ПОКА, past КОНЕЦЕСЛИ or КОНЕЦЦИКЛА), HeadEnd one past the ТОГДА or ЦИКЛ
// of ЕСЛИ and ПОКА and End for the others. A statement with a fault of form ends at the last
// token read before the fault.
struct StatementSpan {
    int32_t Start = 0, End = 0, HeadEnd = 0;
    bool operator==(const StatementSpan&) const = default;
};

// The partners of block keywords and parentheses: ЕСЛИ, ТОГДА, ИНАЧЕ..., КОНЕЦЕСЛИ; ПОКА, ЦИКЛ,
// КОНЕЦЦИКЛА; "(" and ")". Those that are missing are missing. Four bytes a block keyword and
// one bit a character: the spans are found when asked for.
class PartnerIndex {
public:
    struct Span {
        int32_t Start, End; // End one past the token
        bool operator==(const Span&) const = default;
    };
    PartnerIndex() = default;
    PartnerIndex(std::vector<int32_t> blocks, PositionSet parens)
        : blocks_(std::move(blocks)), parens_(std::move(parens)) {}

    // The group of the keyword or parenthesis at `position`, or ending right before it, in the
    // order of the text; none when there is none. `text` is the one checked.
    std::vector<Span> At(std::string_view text, int32_t position) const;

private:
    std::vector<Span> ParensAt(std::string_view text, int32_t position) const;
    // Each block's keywords by their starts, in order; a group's last one negated.
    std::vector<int32_t> blocks_;
    PositionSet parens_; // the parenthesis tokens
};

// What the check finds, each list in the order of the text. Lists that grow without moving
// what they hold, so that a text with a finding every few bytes needs no second copy of them.
struct CheckResult {
    std::deque<CheckMark> Marks; // one a place
    std::deque<CheckWarning> Warnings;
    std::deque<StatementSpan> Statements;
    PartnerIndex Partners;
    // The statement that starts at `start`, if the check read one there.
    const StatementSpan* StatementAt(int32_t start) const;
};

// `text` is CP1251 with CR LF line breaks, as a run takes it. Deep nesting is checked as deep
// as the calling thread's stack allows, and past that marked as too deep: a stack of
// kCheckStackBytes holds the whole bound (some 300 bytes a level). std::bad_alloc when memory
// runs out.
CheckResult CheckText(std::string_view text);
constexpr size_t kCheckStackBytes = size_t{64} << 20;

// What a mark or a warning says (CP1251), the text being the one checked: the fault's own text
// (with the name's reading for a fault that comes from one), or the warning's.
AnsiString MarkText(std::string_view text, const CheckMark& mark);
AnsiString WarningText(std::string_view text, const CheckWarning& warning);

// The lines of positions asked for in increasing order, counted as LineOfPos counts them, in
// one pass over the text: for the marks and warnings, which come in the order of the text.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    int32_t Of(int32_t position);

private:
    std::string_view text_;
    size_t at_ = 0;
    int32_t line_ = 1;
};

} // namespace ruscript
