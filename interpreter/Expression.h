// Expressions, evaluated straight from the token stream by precedence climbing.
#pragma once

#include "interpreter/State.h"

namespace ruscript {

// The priority of an operator token, codes 13 to 26.
int32_t Priority(TokenCode code);

// The operators that join two operands: codes 13 to 26 but НЕ.
inline bool IsBinaryOperator(TokenCode code) {
    return code >= TokenCode::tkOr && code <= TokenCode::tkPower && code != TokenCode::tkNot;
}

// The evaluation in its two forms with the same values and faults: the plain one, and the one
// a run takes when its host asks for pauses, which reports each value that an operation
// produces, with the text that produced it, and takes none of the shortcuts.
template <bool Stepping> Variant Evaluate(State& s, int32_t minPriority);
extern template Variant Evaluate<false>(State& s, int32_t minPriority);
extern template Variant Evaluate<true>(State& s, int32_t minPriority);

// Reads its own first token; returns with the first token after the expression current.
// Takes only binary operators whose priority is greater than minPriority.
inline Variant Expression(State& s, int32_t minPriority) {
    if (s.Pausing) [[unlikely]]
        return Evaluate<true>(s, minPriority);
    return Evaluate<false>(s, minPriority);
}

} // namespace ruscript
