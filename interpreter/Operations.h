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

// A number literal's value (a real), remembered in the literal's memo entry (if any) once it
// has been converted, and a string literal's (its text without the quotes).
Variant NumberValue(State& s, int32_t position, std::string_view literal, TokenMemo::Entry* entry);
Variant StringValue(State& s, int32_t position, std::string_view literal);
// ЦЕЛ or АБС of the argument.
Variant FunctionValue(State& s, int32_t position, TokenCode function, const Variant& argument);
// НЕ or "-" of the operand.
Variant UnaryOperation(State& s, int32_t position, TokenCode code, const Variant& operand);
// A binary operator, codes 13 to 26 but 15, applied in place: `left` becomes the result.
void ApplyBinary(State& s, int32_t position, Variant& left, TokenCode code, const Variant& right);

// The language's common case, every number literal being a real: an arithmetic operator or a
// comparison on two reals, in place, when it cannot fail. False leaves it to ApplyBinary,
// which gives the same value, or the error at its place.
inline bool ApplyToReals(Variant& left, TokenCode code, const Variant& right) {
    if (left.Type() != rtl::VarType::VT_R8 || right.Type() != rtl::VarType::VT_R8) return false;
    const double a = left.RealPayload(), b = right.RealPayload();
    double r;
    switch (code) {
    case TokenCode::tkPlus: r = a + b; break;
    case TokenCode::tkMinus: r = a - b; break;
    case TokenCode::tkMul: r = a * b; break;
    case TokenCode::tkDiv:
        if (b == 0) return false;
        r = a / b;
        break;
    case TokenCode::tkEq: left.SetBoolean(a == b); return true;
    case TokenCode::tkNe: left.SetBoolean(a != b); return true;
    case TokenCode::tkLt: left.SetBoolean(a < b); return true;
    case TokenCode::tkGt: left.SetBoolean(a > b); return true;
    case TokenCode::tkLe: left.SetBoolean(!(a > b)); return true;
    case TokenCode::tkGe: left.SetBoolean(!(a < b)); return true;
    default: return false;
    }
    if (!std::isfinite(r)) return false; // R3, raised where it stands
    left.SetReal(r);
    return true;
}
// The condition of ЕСЛИ or ПОКА as a boolean.
bool ConditionHolds(State& s, int32_t position, const Variant& condition);

} // namespace ruscript
