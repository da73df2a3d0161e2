// The interpreter's one entry point, and the constant tables that live from start-up to exit.
#pragma once

#include "interpreter/State.h"

namespace ruscript {

// What a run reported: filled just before its fault box is shown.
struct RunFault {
    bool Reported = false;
    AnsiString Message; // the box's text
    int32_t Code = -1;  // the interpreter's fault code, -1 for a run-time error
    int32_t Position = 0;
};

// The fault's own text: the interpreter's text for its code, or the run-time error's message.
AnsiString FaultText(const RunFault& fault);

// Runs the program text and returns the final value of РЕЗУЛЬТАТ. A fault after the first
// token is shown with ShowMessage (and described in `fault`); one while the first token is read
// leaves as EInterpError. The variable table is freed on every way out.
Variant RunProgram(State& s, AnsiString text, RunFault* fault = nullptr);

// Builds KeyWords and ErrorMessages for its lifetime: every front end holds one around its work.
class InterpreterTables {
public:
    InterpreterTables();
    ~InterpreterTables();
    InterpreterTables(const InterpreterTables&) = delete;
    InterpreterTables& operator=(const InterpreterTables&) = delete;
};

} // namespace ruscript
