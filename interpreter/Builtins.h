// The language's built-in functions, one function each, named by a row of the words' table
// (Words.h). A function of one argument writes its value into `value`, which holds no string.
// Each works in two ways, with the same value wherever both give one: Quietly, where it must not
// fail (the expression's quick path, and the shortcuts of KnownExpression.h, which may not
// raise), it gives its value only where that cannot fail, and false elsewhere; Loudly, the value
// operations' way, it raises the run-time error there (the caller has recorded where it stands).
#pragma once

#include <cstdint>

#include "rtl/RuntimeError.h"
#include "rtl/Variant.h"

namespace ruscript {

using rtl::Variant;

enum class Faults : bool { Quietly, Loudly };
using BuiltinFunction = bool (*)(Variant& value, const Variant& argument, Faults faults);

// The argument made an integer, as the value operations make one: the whole part of a number
// (R4 past the integers), a boolean 1 or 0, empty 0, a string read as a number (R1).
[[gnu::always_inline]] inline bool WholeOf(const Variant& argument, int32_t& whole, Faults faults) {
    if (faults == Faults::Loudly) {
        whole = rtl::VarToInt(argument);
        return true;
    }
    switch (argument.Type()) {
    case rtl::VarType::VT_R8: {
        // Those whose whole part is an integer; the conversion drops the fraction.
        const double real = argument.RealPayload();
        if (!(real > -2147483649.0 && real < 2147483648.0)) return false;
        whole = static_cast<int32_t>(real);
        return true;
    }
    case rtl::VarType::VT_I4: whole = argument.IntPayload(); return true;
    case rtl::VarType::VT_BOOL: whole = argument.BoolPayload() != 0; return true;
    case rtl::VarType::VT_EMPTY: whole = 0; return true;
    default: return false;
    }
}

// ЦЕЛ: the argument's whole part, as an integer.
[[gnu::always_inline]] inline bool Whole(Variant& value, const Variant& argument, Faults faults) {
    int32_t n;
    if (!WholeOf(argument, n, faults)) return false;
    value.SetNumberInteger(n);
    return true;
}

// АБС: the whole part without its sign; the most negative integer's has none (R4).
[[gnu::always_inline]] inline bool Abs(Variant& value, const Variant& argument, Faults faults) {
    int32_t n;
    if (!WholeOf(argument, n, faults)) return false;
    if (n == INT32_MIN) {
        if (faults == Faults::Quietly) return false;
        rtl::RaiseRuntimeError(rtl::RtlError::OutOfIntegerRange, "2147483648");
    }
    value.SetNumberInteger(n < 0 ? -n : n);
    return true;
}

} // namespace ruscript
