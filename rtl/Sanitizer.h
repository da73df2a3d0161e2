// RUSCRIPT_ADDRESS_SANITIZER is defined in a build under AddressSanitizer, by GCC's macro or by
// clang's feature test (clang 14 has no such macro), so that bounds and tests that the
// sanitizer's own memory and stack change can tell.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define RUSCRIPT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUSCRIPT_ADDRESS_SANITIZER 1
#endif
#endif
