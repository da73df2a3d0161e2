// The recording of a run: enough of it to show any earlier step again. A program reads no
// input, so its run is fully determined by its text: the recording keeps only where each
// statement step stood, in order, and the variables every kBlockSteps steps. A step's state is
// the nearest such snapshot with the assignments since then run again on a scratch state; the
// values an operation produces inside a statement are found by running that one statement
// again with pauses at its values (expressions change nothing). Past its budget the recording
// lets go of the earliest steps' positions and keeps their snapshots, spaced out further as
// the run grows: those steps can then be reached only at the snapshots (FirstFineStep).
//
// The run writes, on its thread, through the run's hooks (Stepping.h); everything else is
// read only while the run is paused or after it has ended, except StepCount, which may be
// read at any time.
#pragma once

#include <array>
#include <atomic>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "interpreter/Host.h"
#include "interpreter/LineIndex.h"
#include "interpreter/PositionCounts.h"
#include "interpreter/StepCommand.h"
#include "interpreter/TVar.h"

namespace ruscript {

struct StatementSpan;

// A place in a recorded run: a statement step (1 is the first statement), and a value that
// its statement produced (1 is the first; 0 is the statement itself, before it runs).
struct RunPlace {
    uint64_t Step = 1;
    uint32_t Value = 0;
    auto operator<=>(const RunPlace&) const = default;
};

// The state of the run at a place, as a pause there shows it.
struct StepView {
    RunPlace Place;
    PausePoint::Kind What = PausePoint::Kind::Statement;
    int32_t Start = 0, End = 0, Line = 1; // the span a pause marks (the fault's, at the end)
    std::optional<Variant> Value;         // at a value
    std::vector<TVar> Vars;               // in order of creation, names as the table has them
    int32_t Changed = -1;                 // the variable the step before changed, if any
    uint64_t MessagesSoFar = 0;           // messages shown before this place
    bool AtEnd = false;                   // the place after the run's last step
    bool AtFault = false;                 // the end of a run that ended with a fault
};

// One change of a variable: the step of the assignment (its new value shows from Step + 1),
// the assignment's line, and the value it gave.
struct HistoryRow {
    uint64_t Step = 0;
    int32_t Line = 1;
    Variant Value;
};

// Of `size` changes whose steps grow with the row (`stepOf(row)`), the one whose step lies
// nearest `step` (of two as near, the earlier), by a binary search; none of no changes. What
// a click on a history's plot chooses.
template <class StepOf>
std::optional<uint64_t> NearestChange(uint64_t size, uint64_t step, StepOf stepOf) {
    if (size == 0) return std::nullopt;
    uint64_t low = 0, high = size; // the first row at or after `step` lies in [low, high]
    while (low < high) {
        const uint64_t middle = low + (high - low) / 2;
        if (stepOf(middle) < step)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == size) return size - 1;
    if (low == 0) return 0;
    return step - stepOf(low - 1) <= stepOf(low) - step ? low - 1 : low;
}

// How many times the statements that start on a line ran (a loop's ПОКА counts each time its
// condition is read).
struct LineCount {
    int32_t Line = 1;
    uint64_t Count = 0;
    bool operator==(const LineCount&) const = default;
};

class Recording {
public:
    static constexpr size_t kBudgetBytes = size_t{64} << 20;
    static constexpr uint64_t kBlockSteps = 4096; // steps between two snapshots
    // Steps: everything. CountsOnly: how often the statements of each line ran, nothing else
    // (the runner's --counts): one count a line, the text itself not kept.
    enum class Keep { Steps, CountsOnly };

    explicit Recording(AnsiString text, Keep keep = Keep::Steps, size_t budget = kBudgetBytes);
    // CountsOnly, for a text the caller keeps or hands to the run: no copy of it is made.
    struct CountsOf {
        std::string_view Text;
    };
    explicit Recording(CountsOf counts);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // ---- the run's side, on its thread ----
    // A statement step at `position` (its first token), with the variables as they stand
    // before it runs, at nesting `depth` (State::Depth).
    void Statement(int32_t position, const std::vector<TVar>& vars, int32_t depth) {
        if (next_ == end_) [[unlikely]]
            return StatementSlowly(position, vars, depth);
        *next_++ = position;
        depth_ = depth;
        count_.store(++steps_, std::memory_order_release);
    }
    // A message has been shown.
    void Message();
    // The run has ended, with these variables and this fault (none: it ended well).
    void Finish(const std::vector<TVar>& vars, const std::optional<RunFault>& fault);

    // ---- the reader's side ----
    const AnsiString& Text() const { return text_; }
    // The statement steps so far; once the run has ended, one more: its end.
    uint64_t StepCount() const { return count_.load(std::memory_order_acquire); }
    bool Ended() const { return ended_; }
    uint64_t EndStep() const { return ended_ ? StepCount() : 0; } // 0 before the end
    uint64_t FaultStep() const { return fault_ ? EndStep() : 0; } // 0 without a fault
    const std::optional<RunFault>& Fault() const { return fault_; }

    // Steps before this one can be reached only at snapshots, every CoarseEvery() steps.
    uint64_t FirstFineStep() const;
    uint64_t CoarseEvery() const { return coarseEvery_ * kBlockSteps; }
    // The recording could not get its memory at this step and keeps nothing after it (0: it
    // was never cut); the run went on unharmed. The end is kept all the same.
    uint64_t CutAt() const { return cutAt_; }
    size_t Bytes() const { return bytes_; }

    // The place as close to `place` as the recording can show (a value past the statement's
    // last is its last; a step no longer kept is the snapshot before it), and its state.
    RunPlace Nearest(RunPlace place) const;
    StepView At(RunPlace place) const;
    StepView At(uint64_t step) const { return At(RunPlace{step, 0}); }
    // The values the statement of `step` produces before the next step.
    uint32_t ValueCount(uint64_t step) const;
    // The same values with the text that produced each, in the order produced, and the
    // statement as a pause at it marks it; none for a step no longer kept, or the end.
    struct ProducedValue {
        int32_t Start = 0, End = 0;
        Variant Value;
    };
    struct StatementValues {
        int32_t Start = 0, End = 0;
        std::vector<ProducedValue> Values;
    };
    StatementValues ValuesAt(uint64_t step) const;

    // Going back: to the previous statement step (from a value, its own statement), and to
    // the previous place of any kind. None at the first place.
    std::optional<RunPlace> PreviousStatement(RunPlace place) const;
    std::optional<RunPlace> PreviousValue(RunPlace place) const;
    // Going forward as a paused run would for `command` (Stop aside), stopping at statements
    // on `breakpoints` (line numbers) as it would; none when that lies past what is recorded
    // of a run that has not ended (the run itself goes on from its last step).
    std::optional<RunPlace> Next(RunPlace place, StepCommand command,
                                 const std::vector<int32_t>& breakpoints = {}) const;
    // Going back as Continue goes forward: to the latest earlier statement step that starts on
    // one of the `breakpoints` lines (a value's own statement counts as earlier), or to the
    // first place when none does.
    RunPlace PreviousBreakpoint(RunPlace place, const std::vector<int32_t>& breakpoints) const;

    // The step of the "СООБЩИТЬ" that showed message `index` (0 is the first); 0 when it is
    // not recorded. At that step the message is not yet shown: from the next one it is.
    uint64_t MessageStep(uint64_t index) const;
    uint64_t MessageCount() const;

    // The name the assignment of `step` gave a value to, as the table has it; none when the
    // step is no assignment, is no longer kept, or is the last of a run whose fault came in it.
    std::optional<AnsiString> AssignedAt(uint64_t step) const;

    // How many times the named variable (its name as the table has it, upper case) changed:
    // counted as the run went, exact whatever the recording let go of since.
    uint64_t ChangeCount(std::string_view name) const;
    // Every change of it among the steps kept one by one (from FirstFineStep on); the
    // ChangeCount less this many changes came before them and can no longer be listed.
    uint64_t HistorySize(std::string_view name) const;
    HistoryRow HistoryAt(std::string_view name, uint64_t row) const;
    // Rows [first, first + count), found together: cheaper than one by one.
    std::vector<HistoryRow> HistoryRows(std::string_view name, uint64_t first,
                                        uint64_t count) const;

    // Every line where a statement started, in line order.
    std::vector<LineCount> LineCounts() const;

private:
    struct Block;
    struct Scratch;
    enum class Kind : int8_t { Unknown, Other, Assign, Message, If, While };

    void StatementSlowly(int32_t position, const std::vector<TVar>& vars, int32_t depth);
    void CountByLine(std::string_view text); // CountsOnly: a count for each line of the text
    size_t Filled(const Block& block) const; // the steps written into it
    Kind KindAt(int32_t position) const;
    AnsiString AssignedName(int32_t position) const;
    void Seal(const std::vector<TVar>& vars);
    void Thin();
    void CutHere();
    int32_t PositionOf(uint64_t step) const;
    template <class Holds> uint64_t FirstWhere(uint64_t step, Holds holds) const;
    template <class Holds> uint64_t LastWhere(uint64_t before, Holds holds) const;
    const Block* BlockOf(uint64_t step) const;
    std::vector<TVar> VarsAt(uint64_t step, int32_t& changed) const;
    uint64_t MessagesBefore(uint64_t step) const;
    struct Value {
        int32_t Start, End;
        Variant Produced;
    };
    const std::vector<Value>& ValuesOf(uint64_t step) const;
    void Select(std::string_view name) const;
    const std::vector<uint64_t>& ChangesPerBlock(std::string_view name) const;
    bool Assigns(int32_t position) const;
    bool LastStepChanges() const;
    const StatementSpan* SpanAt(int32_t position) const;
    int32_t PauseEnd(int32_t position) const;
    StepView EndView() const;

    AnsiString text_;
    Keep keep_;
    size_t budget_;
    LineIndex lines_;
    std::atomic<uint64_t> count_{0};
    uint64_t steps_ = 0;    // statement steps recorded
    uint64_t messages_ = 0; // messages shown so far
    int32_t depth_ = 0;     // the nesting of the latest step
    std::vector<Block> blocks_;
    int32_t* next_ = nullptr; // where the next step's position goes in the latest block
    int32_t* end_ = nullptr;
    size_t coarseBytes_ = 0;   // of the snapshots kept before firstFine_
    size_t firstFine_ = 0;     // the first block whose positions are kept
    uint64_t coarseEvery_ = 1; // snapshots kept before it, every so many blocks
    uint64_t cutAt_ = 0;
    size_t bytes_ = 0;
    PositionCounts counts_;            // sealed blocks' steps by position (not CountsOnly)
    std::vector<uint64_t> lineCounts_; // CountsOnly: by line
    // CountsOnly: the lines of the latest positions counted (a loop's few statements hit it).
    struct LineOfPosition {
        int32_t Position = 0, Line = 0;
    };
    std::array<LineOfPosition, 64> lineCache_{};
    int32_t lastLine_ = 1;            // of the latest step counted
    mutable std::vector<Kind> kinds_; // by position, found when first needed
    bool ended_ = false;
    std::optional<RunFault> fault_;
    std::vector<TVar> endVars_;
    uint64_t endMessages_ = 0;

    // What the reader asked for last, kept for the next question.
    mutable bool spansRead_ = false;
    mutable std::vector<StatementSpan> spans_; // the statements as the check reads them
    mutable std::vector<int8_t> assigns_;      // by position, for historyName_: -1 not known
    mutable uint64_t valuesStep_ = 0;
    mutable std::vector<Value> values_;
    mutable AnsiString historyName_;
    mutable std::vector<uint64_t> historyBlocks_; // changes of historyName_ before each block
    mutable uint64_t historySteps_ = 0;           // the steps and first fine block it counted
    mutable size_t historyFine_ = 0;
    mutable std::optional<bool> lastChanges_; // LastStepChanges, once the run has ended
};

} // namespace ruscript
