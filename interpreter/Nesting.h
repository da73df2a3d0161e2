// How deep a run's expressions and statement lists may nest, and the stack that holds them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruscript {

// Deeper nesting of expressions and statement lists than this ends a run with R7 (Guards.h).
// In a browser the calls of a run also take the JavaScript engine's stack, which is small and
// cannot be raised or read: there the bound is what fits in Chromium's and Firefox's workers
// with room to spare (bench/web.sh measures them). A build may set its own (a probe of the
// browsers' depth, say).
#if defined(RUSCRIPT_MAX_NESTING)
constexpr int32_t kMaxNesting = RUSCRIPT_MAX_NESTING;
#elif defined(__EMSCRIPTEN__)
constexpr int32_t kMaxNesting = 1024;
#else
constexpr int32_t kMaxNesting = 50000;
#endif

// The run's own stack holds kMaxNesting levels, with sanitizers too.
constexpr size_t kRunStackBytes = size_t{512} << 20;
// Stack kept free below the deepest level for the work a level does without nesting further.
constexpr size_t kStackReserve = size_t{256} << 10;

} // namespace ruscript
