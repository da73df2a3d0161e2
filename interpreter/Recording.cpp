#include "interpreter/Recording.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include "interpreter/Check.h"
#include "interpreter/Expression.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/Statements.h"
#include "interpreter/Stepping.h"
#include "interpreter/VarTable.h"
#include "rtl/Stack.h"

namespace ruscript {
namespace {

// The recording's snapshots share their strings' buffers with the run (a string that grows in
// place keeps its snapshots' prefixes), which is safe while the run's thread is the only one
// to copy or free them: the reader, which reads them only while the run waits or after it,
// takes copies of its own (OwnCopy, VarTable.h).

size_t BytesOf(const std::vector<TVar>& vars) {
    size_t bytes = sizeof(TVar) * vars.capacity();
    for (const TVar& var : vars)
        bytes += var.Name.size() + var.Value.Text().size();
    return bytes;
}

int32_t IndexOf(const std::vector<TVar>& vars, std::string_view name) {
    for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i].Name.View() == name) return static_cast<int32_t>(i);
    return -1;
}

// Work on a stack as big as a run's, so that what a run could nest, its replay can too.
void OnRunStack(std::function<void()> work) {
    rtl::StackThread thread(kRunStackBytes, std::move(work));
    thread.Join();
}

// Work that tells whether it nested too deep for the calling thread's stack: done again on a
// stack as big as a run's. Most work nests little and takes no thread.
void Replay(const std::function<bool()>& work) {
    if (work()) OnRunStack([&] { work(); });
}

bool TooDeep(const rtl::ERuntimeError& e) {
    return e.Id == rtl::RtlError::NestingTooDeep;
}

// Whether a statement's position lies on a breakpoint's line, remembered for the positions
// asked last: a run's steps come back to the same few statements again and again, and a
// position's line is found by a search.
class BreakpointLines {
public:
    BreakpointLines(const LineIndex& lines, const std::vector<int32_t>& breakpoints)
        : lines_(lines) {
        MarkLines(marked_, breakpoints);
        any_ = std::find(marked_.begin(), marked_.end(), true) != marked_.end();
    }
    bool Any() const { return any_; }
    bool On(int32_t position) {
        Slot& slot = slots_[static_cast<uint32_t>(position) % slots_.size()];
        if (slot.position != position) slot = {position, LineMarked(marked_, lines_.Of(position))};
        return slot.on;
    }

private:
    struct Slot {
        int32_t position = -1;
        bool on = false;
    };
    const LineIndex& lines_;
    std::vector<bool> marked_;
    bool any_ = false;
    std::array<Slot, 256> slots_{};
};

} // namespace

// kBlockSteps steps from First: where each stood (given up when thinned), and the variables
// and messages before the first (the snapshot given up when thinned further).
struct Recording::Block {
    uint64_t First = 1;
    uint64_t MessagesBefore = 0;
    int32_t FirstPos = 0;
    std::unique_ptr<int32_t[]> Positions; // kBlockSteps, none once thinned
    std::optional<std::vector<TVar>> Snapshot;
    size_t SnapshotBytes = 0;
};

// A state of its own to run statements of the recorded text again: assignments, to move the
// variables on from a snapshot, and one statement with pauses at its values, to find them.
struct Recording::Scratch : RunHost {
    State s;
    std::vector<Recording::Value>* values = nullptr;
    int statements = 0;
    bool faulted = false; // an assignment met a fault

    // Names are looked up by their text, with no slots: among many variables, by an index.
    static constexpr size_t kIndexedFrom = 64;
    std::unique_ptr<VarIndex> index;

    Scratch(const AnsiString& text, std::vector<TVar> vars) {
        s.Source = text;
        s.Host = this;
        s.Vars = std::move(vars);
        if (s.Vars.size() >= kIndexedFrom) {
            index = std::make_unique<VarIndex>(s.Vars);
            s.Index = index.get();
        }
        BoundNesting(s); // on the calling thread's stack
        s.CheckAt = s.StepLimit;
    }
    void Message(const AnsiString&) override {}
    void Fault(const RunFault&) override {}
    StepCommand Pause(const PausePoint& point) override {
        if (point.What == PausePoint::Kind::Value) {
            values->push_back({point.Start, point.End, OwnCopy(*point.Value)});
            return StepCommand::NextOperation;
        }
        // Its own statement, then the next one: there the statement is over.
        return statements++ == 0 ? StepCommand::NextOperation : StepCommand::Stop;
    }

    // The assignment at `position` once more; it ran without a fault in the run. False when
    // it nested too deep for this thread's stack.
    bool Assign(int32_t position) {
        try { // as the assignment statement reads it
            s.Pos = position;
            NextToken(s);
            const AnsiString name(TokenText(s));
            NextToken(s);
            const Variant value = Expression(s, 0);
            SetVar(s, name.View(), value);
        } catch (const rtl::ERuntimeError& e) {
            faulted = true;
            return !TooDeep(e);
        } catch (const rtl::Exception&) {
            faulted = true;
        }
        return true;
    }

    // The values of the statement at `position`, up to the next statement or the fault the
    // run met there. False when it nested too deep for this thread's stack.
    bool Values(int32_t position, int32_t depth, std::vector<Recording::Value>& out) {
        values = &out;
        statements = 0;
        PrepareStepping(s, true, {});
        s.Depth = depth; // so that nesting too deep ends where it ended in the run
        bool deep = false;
        try {
            s.Pos = position;
            NextToken(s);
            Statements<ScanningLexer>(s);
        } catch (const rtl::ERuntimeError& e) {
            deep = TooDeep(e);
        } catch (const rtl::Exception&) { // the next statement, or the fault the run met
        } catch (const std::bad_alloc&) {
        }
        EndStepping(s);
        return !deep;
    }
};

Recording::Recording(AnsiString text, Keep keep, size_t budget)
    : text_(std::move(text)), keep_(keep), budget_(budget), lines_(text_.View()) {
    if (keep_ == Keep::CountsOnly) {
        CountByLine(text_.View());
        text_ = AnsiString();
        return;
    }
    bytes_ = text_.size();
}

Recording::Recording(CountsOf counts)
    : keep_(Keep::CountsOnly), budget_(kBudgetBytes), lines_(counts.Text) {
    CountByLine(counts.Text);
}

void Recording::CountByLine(std::string_view text) {
    lineCounts_.assign(static_cast<size_t>(lines_.Of(static_cast<int32_t>(text.size()))) + 1, 0);
    bytes_ = lineCounts_.size() * sizeof(uint64_t);
}

Recording::~Recording() = default;

// ---- the run's side ----

// A block is full (or none has begun): the next one starts here, or only the count goes on.
void Recording::StatementSlowly(int32_t position, const std::vector<TVar>& vars, int32_t depth) {
    if (keep_ == Keep::CountsOnly) {
        LineOfPosition& seen = lineCache_[static_cast<uint32_t>(position) % lineCache_.size()];
        if (seen.Position != position) seen = {position, lines_.OfNear(position, lastLine_)};
        lastLine_ = seen.Line;
        ++lineCounts_[static_cast<size_t>(seen.Line)];
        return;
    }
    if (cutAt_) return;
    try {
        Seal(vars);
    } catch (const std::bad_alloc&) {
        CutHere();
        return;
    }
    if (cutAt_) return;
    blocks_.back().FirstPos = position;
    Statement(position, vars, depth);
}

void Recording::Message() {
    ++messages_;
}

void Recording::Finish(const std::vector<TVar>& vars, const std::optional<RunFault>& fault) {
    try {
        endVars_ = vars;
        fault_ = fault;
    } catch (const std::bad_alloc&) {
        endVars_.clear();
        CutHere();
    }
    endMessages_ = messages_;
    ended_ = true;
    count_.store(steps_ + 1, std::memory_order_release);
}

namespace {

// A block's positions, which its steps write before anything reads them: left uninitialised.
std::unique_ptr<int32_t[]> UninitialisedPositions(size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<int32_t[]>(count);
#else // a library without it (emscripten's libc++): the same array, by new
    return std::unique_ptr<int32_t[]>(new int32_t[count]);
#endif
}

} // namespace

// The next block starts with a snapshot; the block that is full goes into the counts once the
// next one is there (one that cannot get its memory leaves the full one the latest, which
// LineCounts counts itself).
void Recording::Seal(const std::vector<TVar>& vars) {
    next_ = end_ = nullptr;
    Block block;
    block.First = steps_ + 1;
    block.MessagesBefore = messages_;
    block.Positions = UninitialisedPositions(kBlockSteps);
    block.Snapshot = vars;
    block.SnapshotBytes = BytesOf(*block.Snapshot);
    blocks_.push_back(std::move(block));
    if (blocks_.size() > 1) {
        const Block& full = blocks_[blocks_.size() - 2];
        const size_t before = counts_.Bytes();
        counts_.AddEach(full.Positions.get(), Filled(full));
        bytes_ += counts_.Bytes() - before;
    }
    bytes_ += sizeof(Block) + kBlockSteps * sizeof(int32_t) + blocks_.back().SnapshotBytes;
    if (bytes_ > budget_) Thin();
    if (cutAt_) return;
    next_ = blocks_.back().Positions.get();
    end_ = next_ + kBlockSteps;
}

size_t Recording::Filled(const Block& block) const {
    if (!block.Positions) return 0;
    return &block == &blocks_.back() ? static_cast<size_t>(steps_ + 1 - block.First) : kBlockSteps;
}

// Lets go of the earliest positions still kept, and then of every other early snapshot, until
// the recording fits its budget again; cut when even that is not enough.
void Recording::Thin() {
    const auto drop = [&](Block& block) {
        bytes_ -= block.SnapshotBytes;
        coarseBytes_ -= block.SnapshotBytes;
        block.Snapshot.reset();
    };
    while (bytes_ > budget_ && firstFine_ + 1 < blocks_.size()) {
        const size_t index = firstFine_++;
        Block& block = blocks_[index];
        bytes_ -= kBlockSteps * sizeof(int32_t);
        block.Positions.reset();
        coarseBytes_ += block.SnapshotBytes;
        if (index % coarseEvery_ != 0) drop(block);
    }
    // The snapshots before the steps kept one by one take at most a quarter of the budget.
    while ((bytes_ > budget_ || coarseBytes_ > budget_ / 4) && firstFine_ > coarseEvery_) {
        coarseEvery_ *= 2;
        for (size_t i = coarseEvery_ / 2; i < firstFine_; i += coarseEvery_)
            if (blocks_[i].Snapshot) drop(blocks_[i]);
    }
    if (bytes_ > budget_) CutHere();
}

void Recording::CutHere() {
    if (!cutAt_) cutAt_ = steps_ + 1;
    next_ = end_ = nullptr;
}

// ---- the reader's side ----

Recording::Kind Recording::KindAt(int32_t position) const {
    if (kinds_.empty()) kinds_.assign(text_.size() + 2, Kind::Unknown);
    Kind& kind = kinds_[static_cast<size_t>(position)];
    if (kind == Kind::Unknown) {
        switch (ScanAt(text_.View(), position).Token) {
        case TokenCode::tkIdent: kind = Kind::Assign; break;
        case TokenCode::tkMessage: kind = Kind::Message; break;
        case TokenCode::tkIf: kind = Kind::If; break;
        case TokenCode::tkWhile: kind = Kind::While; break;
        default: kind = Kind::Other; break;
        }
    }
    return kind;
}

// The name the assignment at `position` gives a value to, as the table has it.
AnsiString Recording::AssignedName(int32_t position) const {
    const Scan scan = ScanAt(text_.View(), position);
    return UpperText(text_.View().substr(static_cast<size_t>(scan.Start - 1),
                                         static_cast<size_t>(scan.End - scan.Start)));
}

std::optional<AnsiString> Recording::AssignedAt(uint64_t step) const {
    if (step == 0 || step > steps_) return std::nullopt;
    const int32_t position = PositionOf(step);
    if (position == 0 || KindAt(position) != Kind::Assign) return std::nullopt;
    if (ended_ && step == steps_ && !LastStepChanges()) return std::nullopt;
    return AssignedName(position);
}

uint64_t Recording::FirstFineStep() const {
    return firstFine_ < blocks_.size() ? blocks_[firstFine_].First : steps_ + 1;
}

const Recording::Block* Recording::BlockOf(uint64_t step) const {
    const size_t index = static_cast<size_t>((step - 1) / kBlockSteps);
    return index < blocks_.size() ? &blocks_[index] : nullptr;
}

int32_t Recording::PositionOf(uint64_t step) const {
    const Block* block = BlockOf(step);
    if (!block) return 0;
    const uint64_t offset = step - block->First;
    if (offset < Filled(*block)) return block->Positions[offset];
    return offset == 0 ? block->FirstPos : 0;
}

RunPlace Recording::Nearest(RunPlace place) const {
    const uint64_t count = StepCount();
    if (count == 0) return {1, 0};
    place.Step = std::clamp<uint64_t>(place.Step, 1, count);
    if (place.Step == EndStep()) return {place.Step, 0};
    if (place.Step < FirstFineStep()) {
        size_t index = static_cast<size_t>((place.Step - 1) / kBlockSteps);
        while (index > 0 && !blocks_[index].Snapshot)
            --index;
        return {blocks_[index].First, 0};
    }
    if (place.Value > 0) place.Value = std::min(place.Value, ValueCount(place.Step));
    return place;
}

std::vector<TVar> Recording::VarsAt(uint64_t step, int32_t& changed) const {
    const Block* block = BlockOf(step);
    std::vector<TVar> vars;
    changed = -1;
    if (!block || !block->Snapshot) return vars;
    Replay([&] {
        Scratch scratch(text_, OwnCopy(*block->Snapshot));
        for (uint64_t i = block->First; i < step; ++i) {
            const int32_t position = block->Positions[i - block->First];
            if (KindAt(position) == Kind::Assign && !scratch.Assign(position)) return true;
        }
        vars = std::move(scratch.s.Vars);
        return false;
    });
    if (const std::optional<AnsiString> name = AssignedAt(step - 1))
        changed = IndexOf(vars, name->View());
    return vars;
}

uint64_t Recording::MessagesBefore(uint64_t step) const {
    const Block* block = BlockOf(step);
    if (!block) return endMessages_;
    uint64_t messages = block->MessagesBefore;
    for (uint64_t i = block->First; i < step && i - block->First < Filled(*block); ++i)
        if (KindAt(block->Positions[i - block->First]) == Kind::Message) ++messages;
    return messages;
}

const std::vector<Recording::Value>& Recording::ValuesOf(uint64_t step) const {
    if (valuesStep_ == step) return values_;
    values_.clear();
    valuesStep_ = 0;
    const int32_t position = PositionOf(step);
    if (position == 0 || (ended_ && step >= EndStep())) return values_;
    int32_t changed = 0;
    std::vector<TVar> vars = VarsAt(step, changed);
    const int32_t depth = step == steps_ ? depth_ : 0;
    Replay([&] {
        values_.clear();
        Scratch scratch(text_, vars);
        return !scratch.Values(position, depth, values_);
    });
    valuesStep_ = step;
    return values_;
}

uint32_t Recording::ValueCount(uint64_t step) const {
    if (step < FirstFineStep() || step > steps_) return 0;
    return static_cast<uint32_t>(ValuesOf(step).size());
}

Recording::StatementValues Recording::ValuesAt(uint64_t step) const {
    StatementValues out;
    if (step < FirstFineStep() || step > steps_ || (ended_ && step >= EndStep())) return out;
    const int32_t position = PositionOf(step);
    if (position == 0) return out;
    out.Start = position;
    out.End = PauseEnd(position);
    for (const Value& value : ValuesOf(step))
        out.Values.push_back({value.Start, value.End, OwnCopy(value.Produced)});
    return out;
}

StepView Recording::EndView() const {
    StepView view;
    view.Place = {EndStep(), 0};
    view.AtEnd = true;
    view.Vars = OwnCopy(endVars_);
    if (const std::optional<AnsiString> name = AssignedAt(steps_))
        view.Changed = IndexOf(view.Vars, name->View());
    view.MessagesSoFar = endMessages_;
    view.Line = lines_.Of(static_cast<int32_t>(text_.size()));
    if (fault_) {
        view.AtFault = true;
        view.Start = fault_->Position;
        view.End = fault_->End;
        view.Line = fault_->Line;
    }
    return view;
}

StepView Recording::At(RunPlace place) const {
    place = Nearest(place);
    if (ended_ && place.Step == EndStep()) return EndView();
    StepView view;
    view.Place = place;
    const int32_t position = PositionOf(place.Step);
    if (position == 0) return view;
    view.Vars = VarsAt(place.Step, view.Changed);
    view.MessagesSoFar = MessagesBefore(place.Step);
    if (place.Value > 0) {
        const Value& value = ValuesOf(place.Step)[place.Value - 1];
        view.What = PausePoint::Kind::Value;
        view.Start = value.Start;
        view.End = value.End;
        view.Line = lines_.Of(value.Start);
        view.Value = OwnCopy(value.Produced);
        return view;
    }
    view.Start = position;
    view.End = PauseEnd(position);
    view.Line = lines_.Of(position);
    return view;
}

// What a pause at the statement marks, as the run's pauses find it (Stepping.cpp): the whole
// statement, or an ЕСЛИ or ПОКА up to its ТОГДА or ЦИКЛ, as the check reads it.
int32_t Recording::PauseEnd(int32_t position) const {
    const StatementSpan* span = SpanAt(position);
    const int32_t token = ScanAt(text_.View(), position).End;
    return span ? std::max(span->HeadEnd, token) : token;
}

const StatementSpan* Recording::SpanAt(int32_t position) const {
    if (!spansRead_) {
        spansRead_ = true;
        OnRunStack([&] {
            try {
                const CheckResult check = CheckText(text_.View());
                spans_.assign(check.Statements.begin(), check.Statements.end());
            } catch (const std::bad_alloc&) {
                spans_.clear();
            }
        });
    }
    const auto found = std::lower_bound(
        spans_.begin(), spans_.end(), position,
        [](const StatementSpan& span, int32_t start) { return span.Start < start; });
    return found != spans_.end() && found->Start == position ? &*found : nullptr;
}

std::optional<RunPlace> Recording::PreviousStatement(RunPlace place) const {
    place = Nearest(place);
    if (place.Value > 0) return RunPlace{place.Step, 0};
    if (place.Step <= 1) return std::nullopt;
    return Nearest({place.Step - 1, 0});
}

std::optional<RunPlace> Recording::PreviousValue(RunPlace place) const {
    place = Nearest(place);
    if (place.Value > 0) return RunPlace{place.Step, place.Value - 1};
    if (place.Step <= 1) return std::nullopt;
    const RunPlace before = Nearest({place.Step - 1, 0});
    if (before.Step != place.Step - 1) return before; // a snapshot: no values there
    return RunPlace{before.Step, ValueCount(before.Step)};
}

std::optional<RunPlace> Recording::Next(RunPlace place, StepCommand command,
                                        const std::vector<int32_t>& breakpoints) const {
    place = Nearest(place);
    if (ended_ && place.Step == EndStep()) return place;
    // Past the last step: the end, or, in a run that goes on, the run's own next step.
    const auto beyond = [&](uint64_t step) -> std::optional<RunPlace> {
        if (step <= steps_) return RunPlace{step, 0};
        if (ended_) return RunPlace{EndStep(), 0};
        return std::nullopt;
    };
    if (place.Step < FirstFineStep()) { // snapshots only: the next one
        const uint64_t next = place.Step + CoarseEvery();
        return next >= FirstFineStep() ? beyond(FirstFineStep()) : Nearest({next, 0});
    }
    BreakpointLines lines(lines_, breakpoints);
    switch (command) {
    case StepCommand::NextOperation:
        if (place.Value < ValueCount(place.Step)) return RunPlace{place.Step, place.Value + 1};
        return beyond(place.Step + 1);
    case StepCommand::NextStatement: return beyond(place.Step + 1);
    case StepCommand::StepOver: {
        const int32_t position = PositionOf(place.Step);
        const Kind kind = KindAt(position);
        const StatementSpan* span =
            kind == Kind::If || kind == Kind::While ? SpanAt(position) : nullptr;
        uint64_t step = place.Step + 1;
        if (span)
            for (; step <= steps_; ++step) {
                const int32_t at = PositionOf(step);
                if (at < span->Start || at >= span->End || lines.On(at)) break;
            }
        return beyond(step);
    }
    case StepCommand::Continue:
        if (!lines.Any()) return beyond(steps_ + 1);
        return beyond(FirstWhere(place.Step + 1, [&](int32_t at) { return lines.On(at); }));
    case StepCommand::Stop: return place;
    }
    return place;
}

RunPlace Recording::PreviousBreakpoint(RunPlace place,
                                       const std::vector<int32_t>& breakpoints) const {
    place = Nearest(place);
    BreakpointLines lines(lines_, breakpoints);
    // The steps before the place, and its own statement when the place is a value.
    const uint64_t before = std::min(place.Value > 0 ? place.Step + 1 : place.Step, steps_ + 1);
    if (lines.Any())
        if (const uint64_t step = LastWhere(before, [&](int32_t at) { return lines.On(at); }))
            return {step, 0};
    return Nearest({1, 0});
}

// Block by block over the positions: the first step from `step` on whose position `holds`,
// or steps_ + 1 when none does. From a step kept one by one.
template <class Holds> uint64_t Recording::FirstWhere(uint64_t step, Holds holds) const {
    while (step <= steps_) {
        const Block& block = *BlockOf(step);
        const size_t filled = Filled(block);
        for (auto i = static_cast<size_t>(step - block.First); i < filled; ++i)
            if (holds(block.Positions[i])) return block.First + i;
        step = block.First + kBlockSteps;
    }
    return steps_ + 1;
}

// The last step before `before` whose position `holds`, among the steps kept one by one; 0
// when none does.
template <class Holds> uint64_t Recording::LastWhere(uint64_t before, Holds holds) const {
    const uint64_t fine = FirstFineStep();
    while (before > fine) {
        const Block& block = *BlockOf(before - 1);
        for (auto i = static_cast<size_t>(before - block.First); i-- > 0;)
            if (holds(block.Positions[i])) return block.First + i;
        before = block.First;
    }
    return 0;
}

uint64_t Recording::MessageCount() const {
    return ended_ ? endMessages_ : messages_;
}

uint64_t Recording::MessageStep(uint64_t index) const {
    if (index >= MessageCount()) return 0;
    // The last block whose messages before it are at most `index`.
    const auto after = std::upper_bound(
        blocks_.begin() + static_cast<std::ptrdiff_t>(firstFine_), blocks_.end(), index,
        [](uint64_t wanted, const Block& block) { return wanted < block.MessagesBefore; });
    if (after == blocks_.begin() + static_cast<std::ptrdiff_t>(firstFine_)) return 0;
    const Block& block = *(after - 1);
    uint64_t messages = block.MessagesBefore;
    for (size_t i = 0; i < Filled(block); ++i)
        if (KindAt(block.Positions[i]) == Kind::Message && messages++ == index)
            return block.First + i;
    return 0;
}

// Whether the statement at `position` assigns the named variable (the name HistoryName has).
bool Recording::Assigns(int32_t position) const {
    int8_t& known = assigns_[static_cast<size_t>(position)];
    if (known < 0) {
        known = 0;
        if (KindAt(position) == Kind::Assign)
            known = AssignedName(position) == historyName_ ? 1 : 0;
    }
    return known == 1;
}

// Whether the last step's assignment gave its value: in a run that ended with a fault, not
// when the fault was met in it (a division by zero, a stop in the middle of it), as when it
// came after it (a КОНЕЦЦИКЛА out of place). The assignment run once more tells which. A
// recording cut short ends at a step the run went on from; a paused run waits before it.
bool Recording::LastStepChanges() const {
    if (cutAt_) return true;
    if (!ended_) return false;
    if (!fault_) return true;
    if (!lastChanges_) {
        bool changes = false;
        const int32_t position = PositionOf(steps_);
        if (position && KindAt(position) == Kind::Assign) {
            int32_t changed = 0;
            const std::vector<TVar> vars = VarsAt(steps_, changed);
            Replay([&] {
                Scratch scratch(text_, vars);
                scratch.s.Depth = depth_; // so that nesting too deep ends as it ended in the run
                const bool done = scratch.Assign(position);
                changes = done && !scratch.faulted && fault_->Position >= TokenStart(scratch.s);
                return !done;
            });
        }
        lastChanges_ = changes;
    }
    return *lastChanges_;
}

// Which statements assign the named variable is found out for one name at a time.
void Recording::Select(std::string_view name) const {
    if (historyName_.View() == name && !assigns_.empty()) return;
    historyName_ = AnsiString(name);
    assigns_.assign(text_.size() + 2, -1);
    historySteps_ = std::numeric_limits<uint64_t>::max(); // ChangesPerBlock counts them again
}

// The changes of the named variable before each kept block, and after the last (the number
// of rows).
const std::vector<uint64_t>& Recording::ChangesPerBlock(std::string_view name) const {
    Select(name);
    if (historySteps_ == steps_ && historyFine_ == firstFine_) return historyBlocks_;
    historySteps_ = steps_; // the run may have gone on since
    historyFine_ = firstFine_;
    historyBlocks_.assign(1, 0);
    uint64_t changes = 0;
    for (size_t b = firstFine_; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        for (size_t i = 0; i < Filled(block); ++i)
            if (Assigns(block.Positions[i]) && (block.First + i < steps_ || LastStepChanges()))
                ++changes;
        historyBlocks_.push_back(changes);
    }
    return historyBlocks_;
}

uint64_t Recording::HistorySize(std::string_view name) const {
    if (keep_ == Keep::CountsOnly) return 0;
    return ChangesPerBlock(name).back();
}

// The counts of the sealed blocks' steps, by statement, and the latest block's own steps.
uint64_t Recording::ChangeCount(std::string_view name) const {
    if (keep_ == Keep::CountsOnly) return 0;
    Select(name);
    uint64_t changes = 0;
    counts_.ForEach([&](int32_t position, uint64_t count) {
        if (Assigns(position)) changes += count;
    });
    if (!blocks_.empty())
        for (size_t i = 0; i < Filled(blocks_.back()); ++i)
            if (Assigns(blocks_.back().Positions[i])) ++changes;
    // The latest step's assignment, when it has not given its value (yet).
    if (changes > 0 && PositionOf(steps_) && Assigns(PositionOf(steps_)) && !LastStepChanges())
        --changes;
    return changes;
}

HistoryRow Recording::HistoryAt(std::string_view name, uint64_t row) const {
    std::vector<HistoryRow> rows = HistoryRows(name, row, 1);
    return rows.empty() ? HistoryRow{} : std::move(rows.front());
}

std::vector<HistoryRow> Recording::HistoryRows(std::string_view name, uint64_t first,
                                               uint64_t count) const {
    std::vector<HistoryRow> rows;
    const std::vector<uint64_t>& before = ChangesPerBlock(name);
    if (first >= before.back() || count == 0) return rows;
    count = std::min(count, before.back() - first);
    // The block of row `first`: the last whose changes before it are at most `first`.
    const size_t b = static_cast<size_t>(std::upper_bound(before.begin(), before.end(), first) -
                                         before.begin() - 1);
    const Block& start = blocks_[firstFine_ + b];
    Replay([&] {
        rows.clear();
        Scratch scratch(text_, OwnCopy(*start.Snapshot));
        uint64_t row = before[b];
        for (size_t k = firstFine_ + b; k < blocks_.size() && rows.size() < count; ++k) {
            const Block& block = blocks_[k];
            for (size_t i = 0; i < Filled(block) && rows.size() < count; ++i) {
                const int32_t position = block.Positions[i];
                const uint64_t step = block.First + i;
                if (KindAt(position) != Kind::Assign) continue;
                if (step == steps_ && !LastStepChanges()) continue;
                if (!scratch.Assign(position)) return true;
                if (!Assigns(position)) continue;
                const int32_t index = IndexOf(scratch.s.Vars, name);
                if (index < 0 || row++ < first) continue;
                rows.push_back({step, lines_.Of(position),
                                OwnCopy(scratch.s.Vars[static_cast<size_t>(index)].Value)});
            }
        }
        return false;
    });
    return rows;
}

std::vector<LineCount> Recording::LineCounts() const {
    if (keep_ == Keep::CountsOnly) {
        std::vector<LineCount> lines;
        for (size_t line = 1; line < lineCounts_.size(); ++line)
            if (lineCounts_[line] != 0)
                lines.push_back({static_cast<int32_t>(line), lineCounts_[line]});
        return lines;
    }
    PositionCounts counts = counts_;
    if (!blocks_.empty()) counts.AddEach(blocks_.back().Positions.get(), Filled(blocks_.back()));
    std::vector<LineCount> lines;
    for (const auto& [position, count] : counts.Sorted()) {
        const int32_t line = lines_.Of(position);
        if (!lines.empty() && lines.back().Line == line)
            lines.back().Count += count;
        else
            lines.push_back({line, count});
    }
    return lines;
}

} // namespace ruscript
