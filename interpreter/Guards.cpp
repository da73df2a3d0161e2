#include "interpreter/Guards.h"

#include "rtl/Stack.h"

namespace ruscript {
namespace {

// Where the calling frame stands on the thread's own stack. (The address of a local would not
// do: with sanitizers, locals may live on a stack of their own in the heap.)
[[gnu::always_inline]] inline uintptr_t StackPointer() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

} // namespace

void BoundNesting(State& s) {
    const char* low = rtl::StackLowEnd();
    s.StackFloor = low ? low + kStackReserve : nullptr;
    s.DepthLimit = kMaxNesting;
    if (!low) return;
    const uintptr_t here = StackPointer(), floor = reinterpret_cast<uintptr_t>(s.StackFloor);
    const uintptr_t levels = here > floor ? (here - floor) / kLevelBytes : 0;
    if (levels < static_cast<uintptr_t>(kMaxNesting))
        s.DepthLimit = static_cast<int32_t>(levels) / kStackCheckEvery * kStackCheckEvery;
}

void CheckNesting(State& s) {
    if (s.Depth > s.DepthLimit || StackPointer() < reinterpret_cast<uintptr_t>(s.StackFloor)) {
        --s.Depth; // the guard that called is not made
        RaiseAtCurrentToken(s, rtl::RtlError::NestingTooDeep);
    }
}

void PollStop(State& s) {
    s.TicksToPoll = kTicksBetweenPolls;
    if (StopWanted(s)) RaiseAtCurrentToken(s, rtl::RtlError::Interrupted);
}

} // namespace ruscript
