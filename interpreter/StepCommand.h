// How a paused run goes on; the host answers a pause with one of these (Host.h).
#pragma once

namespace ruscript {

enum class StepCommand {
    NextStatement, // to the next statement, into branches and loop bodies
    NextOperation, // to the next value produced, or the next statement
    StepOver,      // past the current statement, its blocks included
    Continue,      // to the next breakpoint, or the end
    Stop,          // "Выполнение прервано" at the paused place
};

} // namespace ruscript
