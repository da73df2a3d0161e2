// Expressions, evaluated straight from the token stream by precedence climbing.
#pragma once

#include "interpreter/KnownExpression.h"
#include "interpreter/Lexer.h"
#include "interpreter/State.h"

namespace ruscript {

// The evaluation, for each lexer, in its two forms with the same values and faults: the plain
// one, and the one a run takes when its host asks for pauses, which reports each value that an
// operation produces, with the text that produced it, and takes none of the shortcuts. The
// value goes into `value`, which is empty.
template <class Lex, bool Stepping> void Evaluate(State& s, int32_t minPriority, Variant& value);
extern template void Evaluate<ScanningLexer, false>(State&, int32_t, Variant&);
extern template void Evaluate<ScanningLexer, true>(State&, int32_t, Variant&);
extern template void Evaluate<RecallingLexer, false>(State&, int32_t, Variant&);
extern template void Evaluate<RecallingLexer, true>(State&, int32_t, Variant&);

// The same, or the shortcut when the lexer's records show the whole expression.
template <class Lex, bool Stepping>
[[gnu::always_inline]] inline void Operand(State& s, int32_t minPriority, Variant& value) {
    if (Stepping || !Shortcuts<Lex>::SimpleExpression(s, minPriority, value))
        Evaluate<Lex, Stepping>(s, minPriority, value);
}

// Reads its own first token; returns with the first token after the expression current.
// Takes only binary operators whose priority is greater than minPriority.
template <class Lex = ScanningLexer>
[[gnu::always_inline]] inline Variant Expression(State& s, int32_t minPriority) {
    Variant value;
    if (s.Pausing) [[unlikely]]
        Evaluate<Lex, true>(s, minPriority, value);
    else
        Operand<Lex, false>(s, minPriority, value);
    return value;
}

} // namespace ruscript
