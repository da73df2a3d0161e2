// The language's value operations as the interpreter applies them: the one place where an
// operation that can fail is run. Each is given the position of the text that it stands for and
// records it before it computes anything, so that a run-time error it raises is reported there;
// the run's handler reads the record back. Nothing else in the interpreter calls a value
// operation that can fail.
#pragma once

#include <cmath>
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
// The common case of FunctionValue: ЦЕЛ or АБС of a real whose whole part fits an integer
// (and is not the most negative one), into `value` (a number); false for any other argument.
[[gnu::always_inline]] inline bool FunctionOfReal(Variant& value, TokenCode function,
                                                  const Variant& argument) {
    if (argument.Type() != rtl::VarType::VT_R8) return false;
    const double whole = std::trunc(argument.RealPayload());
    if (!(whole > -2147483648.0 && whole <= 2147483647.0)) return false;
    const auto n = static_cast<int32_t>(whole);
    value.SetNumberInteger(function == TokenCode::tkAbs && n < 0 ? -n : n);
    return true;
}
// НЕ or "-" of the operand.
Variant UnaryOperation(State& s, int32_t position, TokenCode code, const Variant& operand);
// A binary operator, codes 13 to 26 but 15, applied in place: `left` becomes the result.
void ApplyBinary(State& s, int32_t position, Variant& left, TokenCode code, const Variant& right);

// a ^ b for two reals, as ApplyBinary computes it, when that cannot fail; NaN otherwise.
double PowerOfReals(double a, double b);

// The language's common case, every number literal being a real: an arithmetic operator or a
// comparison on two reals `a` and `b`, stored in `left` (a number), when it cannot fail. False
// leaves `left` to ApplyBinary, which gives the same value, or the error at its place.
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
    default: return false;
    }
    if (!std::isfinite(r)) return false; // R3, raised where it stands
    left.SetNumberReal(r);
    return true;
}

// A real and an integer (ЦЕЛ, АБС and НЕ give integers) computed as two reals, as the value
// operations compute them, when that cannot fail; false otherwise, `left` unchanged.
bool ApplyToMixed(Variant& left, TokenCode code, const Variant& right);

// `left` op `right` in place, the operator's text at `position`.
[[gnu::always_inline]] inline void Apply(State& s, int32_t position, Variant& left, TokenCode code,
                                         const Variant& right) {
    if (left.Type() == rtl::VarType::VT_R8 && right.Type() == rtl::VarType::VT_R8) {
        if (ApplyToReals(left, code, left.RealPayload(), right.RealPayload())) return;
    } else if (ApplyToMixed(left, code, right)) {
        return;
    }
    ApplyBinary(s, position, left, code, right);
}
[[gnu::always_inline]] inline void Apply(State& s, int32_t position, Variant& left, TokenCode code,
                                         double right) {
    if (left.Type() == rtl::VarType::VT_R8) {
        if (ApplyToReals(left, code, left.RealPayload(), right)) return;
    } else {
        const Variant number = Variant::Real(right);
        if (!ApplyToMixed(left, code, number)) ApplyBinary(s, position, left, code, number);
        return;
    }
    ApplyBinary(s, position, left, code, Variant::Real(right));
}

// The condition of ЕСЛИ or ПОКА as a boolean: a boolean at once, any other value converted.
bool ConvertedCondition(State& s, int32_t position, const Variant& condition);
[[gnu::always_inline]] inline bool ConditionHolds(State& s, int32_t position,
                                                  const Variant& condition) {
    if (condition.Type() == rtl::VarType::VT_BOOL) return condition.BoolPayload() != 0;
    return ConvertedCondition(s, position, condition);
}

} // namespace ruscript
