// The run's bounds: how deep expressions and blocks may nest, and the checks that let a run be
// stopped from outside or after a number of steps. Each raises its run-time error at the
// current token.
#pragma once

#include <algorithm>

#include "interpreter/Nesting.h"
#include "interpreter/Recording.h"
#include "interpreter/State.h"
#include "rtl/RuntimeError.h"
#include "rtl/Sanitizer.h"

namespace ruscript {

// Deeper nesting of expressions and statement lists than kMaxNesting (Nesting.h) ends the run
// with R7.

// On a stack too small for kMaxNesting levels the bound is lower: as many levels as the stack
// holds at kLevelBytes each, with room to spare (the deepest level, a conditional's statement
// list, takes some 250 bytes in an optimised build, 2.3 KiB with sanitizers). So the
// bound depends on the stack's size only, the same for every way of reading the text. The
// stack itself is checked too, at every kStackCheckEvery-th level, in case a level takes more.
#if defined(RUSCRIPT_ADDRESS_SANITIZER) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
#define RUSCRIPT_BIG_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RUSCRIPT_BIG_FRAMES 1
#endif
#endif
#ifdef RUSCRIPT_BIG_FRAMES
constexpr size_t kLevelBytes = size_t{8} << 10;
#else
constexpr size_t kLevelBytes = size_t{1} << 10;
#endif
constexpr int32_t kStackCheckEvery = 16;
static_assert(kMaxNesting % kStackCheckEvery == 0, "the level past the bound is a checked one");
static_assert(kRunStackBytes / kLevelBytes > kMaxNesting, "a run's own stack holds the bound");

// Sets the bound of nesting and the stack's floor for a run on the calling thread.
void BoundNesting(State& s);

// The run-time error `id` at `position` (see Operations.h: the same record of the place).
[[noreturn]] void RaiseAt(State& s, int32_t position, rtl::RtlError id);
[[noreturn]] inline void RaiseAtCurrentToken(State& s, rtl::RtlError id) {
    RaiseAt(s, TokenStart(s), id);
}

// Whether entering level `depth` checks the bound and the stack: the first of each run of
// kStackCheckEvery levels, the one past the bound among them.
constexpr bool IsCheckedLevel(int32_t depth) {
    return (depth & (kStackCheckEvery - 1)) == 1;
}

// Whether neither of the two levels below `depth` is a checked one: one test for both.
constexpr bool NextTwoLevelsUnchecked(int32_t depth) {
    static_assert(kStackCheckEvery == 16);
    return ((depth + 1) & 14) != 0;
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

// The front end's stop request, set from any thread. It is tested beside the steps' countdown
// rather than folded into it: another thread could not write the run's countdown without a
// lock, and the front ends set only their flag.
inline bool StopWanted(const State& s) {
    return s.StopFlag->load(std::memory_order_relaxed);
}

// The quick test of a step is one countdown: armed with the steps left until CheckAt (the
// step limit, the host's next poll, or 0 while the run pauses, so that every step takes the slow
// path there), it goes below 0 at the step the slow path is due. SyncSteps counts the steps
// taken since it was armed into Steps; ArmChecks arms it again from Steps and CheckAt.
inline void SyncSteps(State& s) {
    s.Steps += static_cast<uint64_t>(s.Armed - s.Countdown);
    s.Armed = s.Countdown;
}
inline void ArmChecks(State& s) {
    const uint64_t left = s.CheckAt > s.Steps ? s.CheckAt - s.Steps : 0;
    s.Armed = s.Countdown = static_cast<int64_t>(
        std::min<uint64_t>(left, static_cast<uint64_t>(std::numeric_limits<int64_t>::max())));
}

// A step of a run: a statement about to run, or a loop's condition about to be read again
// (each round of a ПОКА comes back to it). It is the one count of a run's steps: the step
// limit, the steps a run reports, its recording and the window's running indicator all count
// these. The step at `position` (its first token, or the loop's ПОКА; `again` for a round)
// when the quick test says there may be more to do: R8 there, not taken, when the run has been
// asked to stop or has used up its steps; else the step recorded and paused at as the run
// asks, and the host polled when due (Stepping.cpp).
void StepSlowly(State& s, int32_t position, bool loop, bool again);

// The step of a statement, at its first token.
inline void CheckStatement(State& s) {
    if (--s.Countdown < 0 || StopWanted(s)) [[unlikely]]
        StepSlowly(s, TokenStart(s), s.Token == TokenCode::tkWhile, false);
    else if (s.Record) [[unlikely]]
        s.Record->Statement(TokenStart(s), s.Vars, s.Depth); // a recorded run's step, inline
}

// The step of a loop's round, at its ПОКА, before its condition is read again.
inline void CheckRound(State& s, int32_t keywordPos) {
    if (--s.Countdown < 0 || StopWanted(s)) [[unlikely]]
        StepSlowly(s, keywordPos, true, true);
    else if (s.Record) [[unlikely]]
        s.Record->Statement(keywordPos, s.Vars, s.Depth);
}

// Within one statement, where a long expression or a long block scan takes its time: R8 when
// the run has been asked to stop, polled once every kTicksBetweenPolls operators or tokens. A
// build may poll less often (CMake's RUSCRIPT_POLL_TICKS), to show that nothing but the moment
// of a stop depends on it.
#ifndef RUSCRIPT_POLL_TICKS
#define RUSCRIPT_POLL_TICKS 4096
#endif
constexpr int32_t kTicksBetweenPolls = RUSCRIPT_POLL_TICKS;
static_assert(kTicksBetweenPolls > 0);
void PollStop(State& s);
inline void CountTowardsPoll(State& s) {
    if (--s.TicksToPoll < 0) [[unlikely]]
        PollStop(s);
}

} // namespace ruscript
