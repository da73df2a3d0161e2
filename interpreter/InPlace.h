// The value operations computed in place, inline, where they cannot fail: the expression code's
// quick paths, which give what the value operations give (Operations.h) and leave to them
// every case that can fail, so that its error is raised there, at its place.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "interpreter/Operations.h"
#include "interpreter/Words.h"

namespace ruscript {

namespace detail {
// A direct call of the function, which the compiler sees whole from the start.
template <BuiltinFunction Compute>
[[gnu::always_inline]] inline bool Quietly(Variant& value, const Variant& argument) {
    return Compute(value, argument, Faults::Quietly);
}
template <size_t K>
[[gnu::always_inline]] inline bool FunctionOfNumberFrom(Variant& value, TokenCode function,
                                                        const Variant& argument) {
    constexpr TokenCode code = kFunctions[K];
    if constexpr (K + 1 == kFunctions.size()) {
        return Quietly<WordOf(code).Compute>(value, argument);
    } else {
        if (function == code) return Quietly<WordOf(code).Compute>(value, argument);
        return FunctionOfNumberFrom<K + 1>(value, function, argument);
    }
}
} // namespace detail

// The common case of FunctionValue: the built-in `function` of an argument where its value
// cannot fail to be had (Builtins.h: quietly), into `value` (a number); false for any other.
[[gnu::always_inline]] inline bool FunctionOfNumber(Variant& value, TokenCode function,
                                                    const Variant& argument) {
    return detail::FunctionOfNumberFrom<0>(value, function, argument);
}

// Whether the real's whole part is an integer (false for NaN).
[[gnu::always_inline]] inline bool IsWholeInteger(double real) {
    return real > -2147483649.0 && real < 2147483648.0;
}

// The language's common case, every number literal being a real: any operator on two reals `a`
// and `b`, stored in `left` (a number), when it cannot fail. False leaves `left` to ApplyBinary,
// which gives the same value, or the error at its place.
[[gnu::always_inline]] inline bool ApplyToReals(Variant& left, TokenCode code, double a, double b) {
    double r;
    switch (code) {
    case TokenCode::tkPower: r = b == 2 ? a * a : PowerOfReals(a, b); break; // a square at once
    case TokenCode::tkPlus: r = a + b; break;
    case TokenCode::tkMinus: r = a - b; break;
    case TokenCode::tkMul: r = a * b; break;
    case TokenCode::tkDiv:
        if (b == 0) return false;
        r = a / b;
        break;
    case TokenCode::tkEq: left.SetNumberBoolean(a == b); return true;
    case TokenCode::tkNe: left.SetNumberBoolean(a != b); return true;
    case TokenCode::tkLt: left.SetNumberBoolean(a < b); return true;
    case TokenCode::tkGt: left.SetNumberBoolean(a > b); return true;
    case TokenCode::tkLe: left.SetNumberBoolean(!(a > b)); return true;
    case TokenCode::tkGe: left.SetNumberBoolean(!(a < b)); return true;
    case TokenCode::tkOr:
    case TokenCode::tkAnd: {
        // Each converted to an integer, which fails past the integers (R4): a real whose whole
        // part is one; that part is not 0 where the real is 1 or more in size.
        if (!(IsWholeInteger(a) && IsWholeInteger(b))) return false;
        const bool x = std::fabs(a) >= 1, y = std::fabs(b) >= 1;
        left.SetNumberInteger(code == TokenCode::tkOr ? (x || y) : (x && y));
        return true;
    }
    default: return false;
    }
    if (!std::isfinite(r)) return false; // R3, raised where it stands
    left.SetNumberReal(r);
    return true;
}

// A value of the kinds that are not strings as the value operations read it as a number: an
// integer (empty 0, integer, boolean 1 or 0) or a real.
[[gnu::always_inline]] inline int64_t IntegerOf(const Variant& v) {
    switch (v.Type()) {
    case rtl::VarType::VT_I4: return v.IntPayload();
    case rtl::VarType::VT_BOOL: return v.BoolPayload() != 0;
    default: return 0;
    }
}
[[gnu::always_inline]] inline double NumberOf(const Variant& v) {
    return v.Type() == rtl::VarType::VT_R8 ? v.RealPayload() : static_cast<double>(IntegerOf(v));
}

// Any operator on two values that are not strings, computed in place as the value operations
// compute it, when that cannot fail: two integers' sum, difference and product as an integer
// where it fits (a real where it does not), И and ИЛИ of two integers at once, everything else
// as two reals. False otherwise,
// `left` unchanged.
[[gnu::always_inline]] inline bool ApplyToNumbers(Variant& left, TokenCode code,
                                                  const Variant& right) {
    if (left.IsString() || right.IsString()) return false;
    const bool integers = left.Type() != rtl::VarType::VT_R8 && right.Type() != rtl::VarType::VT_R8;
    if (integers && (code == TokenCode::tkOr || code == TokenCode::tkAnd)) {
        const bool x = IntegerOf(left) != 0, y = IntegerOf(right) != 0;
        left.SetNumberInteger(code == TokenCode::tkOr ? (x || y) : (x && y));
        return true;
    }
    if (integers &&
        (code == TokenCode::tkPlus || code == TokenCode::tkMinus || code == TokenCode::tkMul)) {
        const int64_t a = IntegerOf(left), b = IntegerOf(right);
        const int64_t r = code == TokenCode::tkPlus    ? a + b
                          : code == TokenCode::tkMinus ? a - b
                                                       : a * b;
        if (r >= INT32_MIN && r <= INT32_MAX)
            left.SetNumberInteger(static_cast<int32_t>(r));
        else
            left.SetNumberReal(static_cast<double>(r));
        return true;
    }
    return ApplyToReals(left, code, NumberOf(left), NumberOf(right));
}

// Where an operator's text begins, from where it ends: its text is its row's.
constexpr int32_t OperatorStart(int32_t end, TokenCode code) {
    return end - static_cast<int32_t>(KeyWords[CodeOf(code)].size());
}

// `left` op `right` in place, the operator's text ending at `operatorEnd` (its start is found
// only where the value operations take over).
[[gnu::always_inline]] inline void Apply(State& s, int32_t operatorEnd, Variant& left,
                                         TokenCode code, const Variant& right) {
    if (left.Type() == rtl::VarType::VT_R8 && right.Type() == rtl::VarType::VT_R8) {
        if (ApplyToReals(left, code, left.RealPayload(), right.RealPayload())) return;
    } else if (ApplyToNumbers(left, code, right)) {
        return;
    }
    ApplyBinary(s, OperatorStart(operatorEnd, code), left, code, right);
}
[[gnu::always_inline]] inline void Apply(State& s, int32_t operatorEnd, Variant& left,
                                         TokenCode code, double right) {
    if (left.Type() == rtl::VarType::VT_R8) {
        if (ApplyToReals(left, code, left.RealPayload(), right)) return;
    } else if (!left.IsString()) {
        if (ApplyToReals(left, code, static_cast<double>(IntegerOf(left)), right)) return;
    }
    ApplyBinary(s, OperatorStart(operatorEnd, code), left, code, Variant::Real(right));
}

// НЕ or "-" of an operand that is not a string, into `value` (empty), when it cannot fail:
// НЕ as the integer 1 or 0, "-" of an integer as an integer where it fits.
[[gnu::always_inline]] inline bool UnaryOfNumber(Variant& value, TokenCode code,
                                                 const Variant& operand) {
    if (operand.IsString()) return false;
    if (code == TokenCode::tkNot) { // the operand converted to an integer (R4 past them)
        if (operand.Type() != rtl::VarType::VT_R8) {
            value.SetNumberInteger(IntegerOf(operand) == 0);
        } else {
            const double real = operand.RealPayload();
            if (!IsWholeInteger(real)) return false;
            value.SetNumberInteger(std::fabs(real) < 1);
        }
    } else if (operand.Type() == rtl::VarType::VT_R8) {
        value.SetNumberReal(-operand.RealPayload());
    } else {
        const int64_t negated = -IntegerOf(operand);
        if (negated > INT32_MAX) return false; // a real, as VarNeg gives it
        value.SetNumberInteger(static_cast<int32_t>(negated));
    }
    return true;
}

// The condition of ЕСЛИ or ПОКА as a boolean: any kind but a string at once, a string converted.
[[gnu::always_inline]] inline bool ConditionHolds(State& s, int32_t position,
                                                  const Variant& condition) {
    switch (condition.Type()) {
    case rtl::VarType::VT_BOOL: return condition.BoolPayload() != 0;
    case rtl::VarType::VT_I4: return condition.IntPayload() != 0;
    case rtl::VarType::VT_R8: return condition.RealPayload() != 0;
    case rtl::VarType::VT_EMPTY: return false;
    default: return ConvertedCondition(s, position, condition);
    }
}

} // namespace ruscript
