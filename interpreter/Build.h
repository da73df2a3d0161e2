// What the build does to the interpreter's frames. With sanitizers, or without optimisation,
// frames are far bigger: the nesting bound takes more stack a level for them (Guards.h), and the
// functions on the path of every token and operand, which an optimised build always inlines
// (RUSCRIPT_HOT), are left to the compiler, so that a level's frame stays small enough for
// AddressSanitizer to clear after an exception from the deepest level (it does not clear more
// than 64 MiB of stack, and 50,000 levels must fit).
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__OPTIMIZE__)
#define RUSCRIPT_BIG_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RUSCRIPT_BIG_FRAMES 1
#endif
#endif

#ifdef RUSCRIPT_BIG_FRAMES
#define RUSCRIPT_HOT
#else
#define RUSCRIPT_HOT [[gnu::always_inline]]
#endif
