// Statements, run straight from the text: blocks are found by lexical scans that count their
// own keywords (the lexer gives their ends), and run by setting Pos back to positions saved
// after a keyword.
#pragma once

#include "interpreter/Lexer.h"
#include "interpreter/State.h"

namespace ruscript {

// Runs statements while the current token begins one; returns with the first that does not.
// Each statement is entered with its first token current and returns with the first token
// after it current.
template <class Lex> void Statements(State& s);
extern template void Statements<ScanningLexer>(State& s);
extern template void Statements<RecallingLexer>(State& s);

} // namespace ruscript
