// The run's bounds: how deep expressions and blocks may nest, and the checks that let a run be
// stopped from outside. Each raises its run-time error at the current token.
#pragma once

#include "interpreter/State.h"
#include "rtl/RuntimeError.h"

namespace ruscript {

// Deeper nesting of expressions and statement lists than this ends the run with R7. A run
// needs about a kilobyte of stack per level (more with sanitizers); kRunStackBytes holds it.
constexpr int32_t kMaxNesting = 50000;
constexpr size_t kRunStackBytes = size_t{512} << 20;
// Stack kept free below the deepest level for the work a level does without nesting further.
constexpr size_t kStackReserve = size_t{256} << 10;

// The run-time error `id` at `position` (see Operations.h: the same record of the place).
[[noreturn]] void RaiseAt(State& s, int32_t position, rtl::RtlError id);
[[noreturn]] inline void RaiseAtCurrentToken(State& s, rtl::RtlError id) {
    RaiseAt(s, TokenStart(s), id);
}

// One level of nesting for as long as it lives.
class DepthGuard {
public:
    explicit DepthGuard(State& s) : s_(s) {
        char probe;
        // One branch: the count's bound and the stack's floor (0 when unknown) together.
        if ((++s.Depth > kMaxNesting) | (reinterpret_cast<uintptr_t>(&probe) <
                                         reinterpret_cast<uintptr_t>(s.StackFloor))) [[unlikely]] {
            --s.Depth;
            RaiseAtCurrentToken(s, rtl::RtlError::NestingTooDeep);
        }
    }
    ~DepthGuard() { --s_.Depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    State& s_;
};

inline bool StopWanted(const State& s) {
    return s.StopFlag && s.StopFlag->load(std::memory_order_relaxed);
}

// What CheckInterrupt and CheckStatement do when the quick test says there may be more to do.
void CheckSlowly(State& s, bool statement);

// R8 when the run has been asked to stop or has used up its steps; at every round of a loop.
inline void CheckInterrupt(State& s) {
    if (StopWanted(s) || ++s.Steps > s.CheckAt) [[unlikely]]
        CheckSlowly(s, false);
}

// The same before every token of a statement list; while the run pauses, the statements that
// start there are pause points (CheckAt is 0 then, so every step takes the slow path).
inline void CheckStatement(State& s) {
    if (StopWanted(s) || ++s.Steps > s.CheckAt) [[unlikely]]
        CheckSlowly(s, true);
}

} // namespace ruscript
