// Pause points of a run, reported to its host only when the host asks for pauses: before a
// statement runs (and before a loop's condition is read again), and, while the host steps
// through operations, after each value an operation produces. The host answers how the run
// goes on (StepCommand), and may change the breakpoints after a pause or whenever the run
// polls it. None of this changes what a run computes or reports.
#pragma once

#include <vector>

#include "interpreter/State.h"

namespace ruscript {

// Sets the run up to pause: at its first statement when `startPaused`, and before any
// statement that starts on one of the `breakpoints` (line numbers); and to poll its host every
// `pollEvery` steps (0: never). With none of these, these cost one test a statement.
void PrepareStepping(State& s, bool startPaused, const std::vector<int32_t>& breakpoints,
                     uint64_t pollEvery = 0);
void EndStepping(State& s);

// The `breakpoints` (line numbers; one below 1 is none) as marks by line, and one line's mark.
void MarkLines(std::vector<bool>& lines, const std::vector<int32_t>& breakpoints);
inline bool LineMarked(const std::vector<bool>& lines, int32_t line) {
    return line >= 0 && static_cast<size_t>(line) < lines.size() &&
           lines[static_cast<size_t>(line)];
}

// A statement starts at `position` (its first token); `loop` when it is a ПОКА, and
// `again` when its condition is about to be read once more.
void PauseAtStatement(State& s, int32_t position, bool loop, bool again);

// An operation produced `value` from the text [start, end).
void PauseAtValue(State& s, int32_t start, int32_t end, const Variant& value);
// The condition of ЕСЛИ or ПОКА, the text [start, end), holds or not: a value of its own only
// when the expression's last value, just paused at, was not already that boolean.
void PauseAtCondition(State& s, int32_t start, int32_t end, bool holds);

} // namespace ruscript
