// The language's value operations as the interpreter applies them: the one place where an
// operation that can fail is run. Each is given the position of the text that it stands for and
// records it before it computes anything, so that a run-time error it raises is reported there;
// the run's handler reads the record back. Nothing else in the interpreter calls a value
// operation that can fail.
#pragma once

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
// The condition of ЕСЛИ or ПОКА as a boolean.
bool ConditionHolds(State& s, int32_t position, const Variant& condition);

} // namespace ruscript
