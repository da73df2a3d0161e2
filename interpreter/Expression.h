// Expressions, evaluated straight from the token stream by precedence climbing.
#pragma once

#include "interpreter/State.h"

namespace ruscript {

// The priority of an operator token, codes 13 to 26.
int32_t Priority(TokenCode code);

// Reads its own first token; returns with the first token after the expression current.
// Takes only binary operators whose priority is greater than minPriority.
Variant Expression(State& s, int32_t minPriority);

// Entered on ЦЕЛ or АБС; returns with the closing ")" current.
Variant CallFunction(State& s, TokenCode code);

} // namespace ruscript
