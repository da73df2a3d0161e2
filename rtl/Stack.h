// Threads with a stack of a chosen size, and the bounds of the current thread's stack, so that
// deep recursion can be stopped before it runs out.
#pragma once

#include <cstddef>
#include <functional>

namespace rtl {

// Runs `work` on a new thread whose stack holds `stackBytes` (or as much of it as can be had),
// waits for it, and rethrows whatever it threw.
void RunOnStack(size_t stackBytes, const std::function<void()>& work);

// How many bytes of the calling thread's stack lie below the caller's frame (the stack grows
// down); 0 when the system cannot tell.
size_t StackBytesLeft();

// The lowest usable address of the calling thread's stack, 0 when unknown.
const char* StackLowEnd();

} // namespace rtl
