// The language's value operations as the interpreter applies them: the one place where an
// operation that can fail is run. Each is given the position of the text that it stands for and
// records it before it computes anything, so that a run-time error it raises is reported there;
// the run's handler reads the record back. Nothing else in the interpreter calls a value
// operation that can fail.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "interpreter/State.h"

namespace ruscript {

// Records where the operation that runs next stands.
inline void AtOperation(State& s, int32_t position) {
    s.OpPos = position;
}

// A number literal's value (every literal is a real), and a string literal's (its text without
// the quotes).
double NumberValue(State& s, int32_t position, std::string_view literal);
Variant StringValue(State& s, int32_t position, std::string_view literal);
// ЦЕЛ or АБС of the argument.
Variant FunctionValue(State& s, int32_t position, TokenCode function, const Variant& argument);
// The common case of FunctionValue: ЦЕЛ or АБС of a number whose whole part fits an integer
// (and is not the most negative one), into `value` (a number); false for any other argument.
[[gnu::always_inline]] inline bool FunctionOfNumber(Variant& value, TokenCode function,
                                                    const Variant& argument) {
    int32_t n;
    switch (argument.Type()) {
    case rtl::VarType::VT_R8: {
        const double whole = std::trunc(argument.RealPayload());
        if (!(whole > -2147483648.0 && whole <= 2147483647.0)) return false;
        n = static_cast<int32_t>(whole);
        break;
    }
    case rtl::VarType::VT_I4:
        n = argument.IntPayload();
        if (n == INT32_MIN) return false;
        break;
    case rtl::VarType::VT_BOOL: n = argument.BoolPayload() != 0; break;
    case rtl::VarType::VT_EMPTY: n = 0; break;
    default: return false;
    }
    value.SetNumberInteger(function == TokenCode::tkAbs && n < 0 ? -n : n);
    return true;
}
// НЕ or "-" of the operand.
Variant UnaryOperation(State& s, int32_t position, TokenCode code, const Variant& operand);
// A binary operator, codes 13 to 26 but 15, applied in place: `left` becomes the result.
void ApplyBinary(State& s, int32_t position, Variant& left, TokenCode code, const Variant& right);

// a ^ b for two reals, as ApplyBinary computes it, when that cannot fail; NaN otherwise.
double PowerOfReals(double a, double b);

// The language's common case, every number literal being a real: any operator on two reals `a`
// and `b`, stored in `left` (a number), when it cannot fail. False leaves `left` to ApplyBinary,
// which gives the same value, or the error at its place.
[[gnu::always_inline]] inline bool ApplyToReals(Variant& left, TokenCode code, double a, double b) {
    double r;
    switch (code) {
    case TokenCode::tkPower: r = PowerOfReals(a, b); break;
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
        // Each converted to an integer, which fails past the integers (R4).
        const double x = std::trunc(a), y = std::trunc(b);
        if (!(x >= -2147483648.0 && x <= 2147483647.0 && y >= -2147483648.0 && y <= 2147483647.0))
            return false;
        left.SetNumberInteger(code == TokenCode::tkOr ? (x != 0 || y != 0) : (x != 0 && y != 0));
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
// where it fits (a real where it does not), everything else as two reals. False otherwise,
// `left` unchanged.
[[gnu::always_inline]] inline bool ApplyToNumbers(Variant& left, TokenCode code,
                                                  const Variant& right) {
    if (left.IsString() || right.IsString()) return false;
    const bool integers = left.Type() != rtl::VarType::VT_R8 && right.Type() != rtl::VarType::VT_R8;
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

// `left` op `right` in place, the operator's text at `position`.
[[gnu::always_inline]] inline void Apply(State& s, int32_t position, Variant& left, TokenCode code,
                                         const Variant& right) {
    if (left.Type() == rtl::VarType::VT_R8 && right.Type() == rtl::VarType::VT_R8) {
        if (ApplyToReals(left, code, left.RealPayload(), right.RealPayload())) return;
    } else if (ApplyToNumbers(left, code, right)) {
        return;
    }
    ApplyBinary(s, position, left, code, right);
}
[[gnu::always_inline]] inline void Apply(State& s, int32_t position, Variant& left, TokenCode code,
                                         double right) {
    if (left.Type() == rtl::VarType::VT_R8) {
        if (ApplyToReals(left, code, left.RealPayload(), right)) return;
    } else if (!left.IsString()) {
        if (ApplyToReals(left, code, static_cast<double>(IntegerOf(left)), right)) return;
    }
    ApplyBinary(s, position, left, code, Variant::Real(right));
}

// НЕ or "-" of an operand that is not a string, into `value` (empty), when it cannot fail:
// НЕ as the integer 1 or 0, "-" of an integer as an integer where it fits.
[[gnu::always_inline]] inline bool UnaryOfNumber(Variant& value, TokenCode code,
                                                 const Variant& operand) {
    if (operand.IsString()) return false;
    if (code == TokenCode::tkNot) {
        const double whole = std::trunc(NumberOf(operand)); // converted to an integer
        if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return false;
        value.SetNumberInteger(whole == 0);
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
bool ConvertedCondition(State& s, int32_t position, const Variant& condition);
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
