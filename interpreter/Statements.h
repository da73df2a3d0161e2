// Statements, run straight from the text: blocks are found by lexical scans that count their
// own keywords, and run by setting Pos back to positions saved after a keyword.
#pragma once

#include "interpreter/State.h"

namespace ruscript {

// Runs statements while the current token begins one; returns with the first that does not.
void Statements(State& s);

// Each is entered with the statement's first token current and returns with the first token
// after the statement current.
void AssignStatement(State& s);
void MessageStatement(State& s);
void IfStatement(State& s);
void WhileStatement(State& s);

} // namespace ruscript
