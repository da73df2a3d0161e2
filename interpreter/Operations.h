// The language's value operations as the interpreter applies them: the one place where an
// operation that can fail is run. Each is given the position of the text that it stands for and
// records it before it computes anything, so that a run-time error it raises is reported there;
// the run's handler reads the record back. Nothing else in the interpreter calls a value
// operation that can fail.
#pragma once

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
// A built-in function of the argument (Builtins.h).
Variant FunctionValue(State& s, int32_t position, TokenCode function, const Variant& argument);
// НЕ or "-" of the operand.
Variant UnaryOperation(State& s, int32_t position, TokenCode code, const Variant& operand);
// A binary operator, codes 13 to 26 but 15, applied in place: `left` becomes the result.
void ApplyBinary(State& s, int32_t position, Variant& left, TokenCode code, const Variant& right);

// a ^ b for two reals, as ApplyBinary computes it, when that cannot fail; NaN otherwise.
double PowerOfReals(double a, double b);

// The condition of ЕСЛИ or ПОКА that is a string, converted to a boolean.
bool ConvertedCondition(State& s, int32_t position, const Variant& condition);

} // namespace ruscript
