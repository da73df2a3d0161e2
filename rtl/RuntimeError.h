// Errors of the run-time library: the value operations' failures and the run's own limits.
#pragma once

#include <string_view>

#include "rtl/Exception.h"

namespace rtl {

enum class RtlError {
    NotANumber = 1,    // R1
    DivisionByZero,    // R2
    Overflow,          // R3
    OutOfIntegerRange, // R4
    FractionalPower,   // R5
    NotABoolean,       // R6
    NestingTooDeep,    // R7
    Interrupted,       // R8
    OutOfMemory,       // R9
};

class ERuntimeError : public Exception {
public:
    ERuntimeError(RtlError id, AnsiString message) : Exception(std::move(message)), Id(id) {}
    RtlError Id;
};

// The error's message; `subject` (CP1251) replaces the X of the texts that name a value, cut
// to its first 40 characters followed by "..." when longer.
AnsiString RuntimeErrorText(RtlError id, std::string_view subject = {});
[[noreturn]] void RaiseRuntimeError(RtlError id, std::string_view subject = {});

} // namespace rtl
