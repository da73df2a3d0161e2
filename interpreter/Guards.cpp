#include "interpreter/Guards.h"

namespace ruscript {

void CheckNesting(State& s) {
    char probe;
    if (s.Depth > kMaxNesting ||
        reinterpret_cast<uintptr_t>(&probe) < reinterpret_cast<uintptr_t>(s.StackFloor)) {
        --s.Depth; // the guard that called is not made
        RaiseAtCurrentToken(s, rtl::RtlError::NestingTooDeep);
    }
}

void PollStop(State& s) {
    s.TicksToPoll = kTicksBetweenPolls;
    if (StopWanted(s)) RaiseAtCurrentToken(s, rtl::RtlError::Interrupted);
}

} // namespace ruscript
