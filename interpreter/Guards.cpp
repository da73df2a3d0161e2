#include "interpreter/Guards.h"

#include "rtl/Stack.h"

namespace ruscript {

void BoundNesting(State& s) {
    const char* low = rtl::StackLowEnd();
    s.StackFloor = low ? low + kStackReserve : nullptr;
    s.DepthLimit = kMaxNesting;
    if (!low) return;
    char here;
    const auto room =
        reinterpret_cast<uintptr_t>(&here) - reinterpret_cast<uintptr_t>(s.StackFloor);
    const auto levels = static_cast<uintptr_t>(&here > s.StackFloor ? room / kLevelBytes : 0);
    if (levels < static_cast<uintptr_t>(kMaxNesting))
        s.DepthLimit = static_cast<int32_t>(levels) / kStackCheckEvery * kStackCheckEvery;
}

void CheckNesting(State& s) {
    char probe;
    if (s.Depth > s.DepthLimit ||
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
