// Expressions, evaluated straight from the token stream by precedence climbing.
#pragma once

#include "interpreter/Lexer.h"
#include "interpreter/State.h"

namespace ruscript {

// The priority of an operator token, codes 13 to 26.
constexpr int32_t Priority(TokenCode code) {
    return code == TokenCode::tkNot ? kNotPriority : BinaryPriority(code);
}

// The operators that join two operands: codes 13 to 26 but НЕ.
constexpr bool IsBinaryOperator(TokenCode code) {
    return BinaryPriority(code) > 0;
}

// The evaluation, for each lexer, in its two forms with the same values and faults: the plain
// one, and the one a run takes when its host asks for pauses, which reports each value that an
// operation produces, with the text that produced it, and takes none of the shortcuts.
template <class Lex, bool Stepping> Variant Evaluate(State& s, int32_t minPriority);
extern template Variant Evaluate<ScanningLexer, false>(State& s, int32_t minPriority);
extern template Variant Evaluate<ScanningLexer, true>(State& s, int32_t minPriority);
extern template Variant Evaluate<RecallingLexer, false>(State& s, int32_t minPriority);
extern template Variant Evaluate<RecallingLexer, true>(State& s, int32_t minPriority);

// Reads its own first token; returns with the first token after the expression current.
// Takes only binary operators whose priority is greater than minPriority.
template <class Lex = ScanningLexer> Variant Expression(State& s, int32_t minPriority) {
    if (s.Pausing) [[unlikely]]
        return Evaluate<Lex, true>(s, minPriority);
    return Evaluate<Lex, false>(s, minPriority);
}

} // namespace ruscript
