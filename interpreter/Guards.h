// The run's bounds: how deep expressions and blocks may nest, and the checks that let a run be
// stopped from outside or after a number of steps. Each raises its run-time error at the
// current token.
#pragma once

#include <algorithm>

#include "interpreter/State.h"
#include "rtl/RuntimeError.h"

namespace ruscript {

// Deeper nesting of expressions and statement lists than this ends the run with R7. A run
// needs about a kilobyte of stack per level (more with sanitizers); kRunStackBytes holds it.
constexpr int32_t kMaxNesting = 50000;
constexpr size_t kRunStackBytes = size_t{512} << 20;
// The stack is checked at every kStackCheckEvery-th level, and what is kept free below the
// floor holds the levels in between and the work a level does without nesting further.
constexpr int32_t kStackCheckEvery = 16;
constexpr size_t kStackReserve = size_t{256} << 10;
static_assert(kMaxNesting % kStackCheckEvery == 0, "the level past the bound is a checked one");

// The run-time error `id` at `position` (see Operations.h: the same record of the place).
[[noreturn]] void RaiseAt(State& s, int32_t position, rtl::RtlError id);
[[noreturn]] inline void RaiseAtCurrentToken(State& s, rtl::RtlError id) {
    RaiseAt(s, TokenStart(s), id);
}

// Whether entering level `depth` checks the bound and the stack: the first of each run of
// kStackCheckEvery levels, kMaxNesting + 1 among them.
constexpr bool IsCheckedLevel(int32_t depth) {
    return (depth & (kStackCheckEvery - 1)) == 1;
}

// R7 when the level just entered is past the bound or the stack's floor.
void CheckNesting(State& s);

// One level of nesting for as long as it lives: one test, and the check at a checked level.
class DepthGuard {
public:
    explicit DepthGuard(State& s) : s_(s) {
        if (IsCheckedLevel(++s.Depth)) [[unlikely]]
            CheckNesting(s);
    }
    ~DepthGuard() { --s_.Depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    State& s_;
};

inline bool StopWanted(const State& s) {
    return s.StopFlag->load(std::memory_order_relaxed);
}

// The steps and pauses: one countdown for both, armed with the steps left before the limit,
// or with 0 while the run pauses, so that every step takes the slow path there.
inline void ArmChecks(State& s) {
    const uint64_t left = s.Pausing ? 0 : s.StepLimit - std::min(s.Steps, s.StepLimit);
    s.Armed = s.Countdown = static_cast<int64_t>(
        std::min<uint64_t>(left, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())));
}
// The steps taken since the countdown was armed, added to Steps, and the countdown armed again.
inline void CountSteps(State& s) {
    s.Steps += static_cast<uint64_t>(s.Armed - s.Countdown);
    ArmChecks(s);
}

// What CheckInterrupt and CheckStatement do when the quick test says there may be more to do.
void CheckSlowly(State& s, bool statement);

// R8 when the run has been asked to stop or has used up its steps; at every round of a loop.
inline void CheckInterrupt(State& s) {
    if (--s.Countdown < 0 || StopWanted(s)) [[unlikely]]
        CheckSlowly(s, false);
}

// The same before every token of a statement list; while the run pauses, the statements that
// start there are pause points.
inline void CheckStatement(State& s) {
    if (--s.Countdown < 0 || StopWanted(s)) [[unlikely]]
        CheckSlowly(s, true);
}

// Within one statement, where a long expression or a long block scan takes its time: R8 when
// the run has been asked to stop, polled once every kTicksBetweenPolls operators or tokens.
constexpr int32_t kTicksBetweenPolls = 4096;
void PollStop(State& s);
inline void CountTowardsPoll(State& s) {
    if (--s.TicksToPoll < 0) [[unlikely]]
        PollStop(s);
}

} // namespace ruscript
