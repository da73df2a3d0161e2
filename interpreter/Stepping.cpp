#include "interpreter/Stepping.h"

#include "interpreter/Guards.h"
#include "interpreter/Host.h"

namespace ruscript {
namespace {

bool IsBreakpoint(const State& s, int32_t line) {
    const auto& lines = s.Pauses.Breakpoints;
    return static_cast<size_t>(line) < lines.size() && lines[static_cast<size_t>(line)];
}

// How the run goes on after a pause at `position`.
void Follow(State& s, StepCommand command, int32_t position) {
    auto& p = s.Pauses;
    if (command == StepCommand::Stop) RaiseAt(s, position, rtl::RtlError::Interrupted);
    p.Mode = command;
    p.Values = command == StepCommand::NextOperation;
    if (command == StepCommand::StepOver) {
        p.OverDepth = p.StatementDepth;
        p.OverLoop = p.StatementIsLoop ? p.StatementPos : 0;
    }
}

StepCommand Ask(State& s, const PausePoint& point) {
    StepCommand command = s.Host->Pause(point);
    if (StopWanted(s)) command = StepCommand::Stop; // "Стоп" pressed meanwhile
    return command;
}

} // namespace

void PrepareStepping(State& s, bool startPaused, const std::vector<int32_t>& breakpoints) {
    auto& p = s.Pauses;
    p = {};
    s.Pausing = startPaused || !breakpoints.empty();
    ArmChecks(s);
    if (!s.Pausing) return;
    p.Mode = startPaused ? StepCommand::NextStatement : StepCommand::Continue;
    for (int32_t line : breakpoints) {
        if (line < 1) continue;
        if (p.Breakpoints.size() <= static_cast<size_t>(line)) p.Breakpoints.resize(line + 1);
        p.Breakpoints[static_cast<size_t>(line)] = true;
    }
    p.Lines = LineIndex(s.Source.View());
}

void CheckSlowly(State& s, bool statement) {
    CountSteps(s);
    if (StopWanted(s) || s.Steps > s.StepLimit) RaiseAtCurrentToken(s, rtl::RtlError::Interrupted);
    if (!statement || !s.Pausing) return;
    switch (s.Token) {
    case TokenCode::tkIdent:
    case TokenCode::tkMessage:
    case TokenCode::tkIf: PauseAtStatement(s, TokenStart(s), false, false); return;
    case TokenCode::tkWhile: PauseAtStatement(s, TokenStart(s), true, false); return;
    default: return; // ";" or the token that ends the list
    }
}

void EndStepping(State& s) {
    s.Pausing = false;
    ArmChecks(s);
    s.Pauses = {};
}

void PauseAtStatement(State& s, int32_t position, bool loop, bool again) {
    auto& p = s.Pauses;
    p.StatementPos = position;
    p.StatementDepth = s.Depth;
    p.StatementIsLoop = loop;
    bool pause = false;
    switch (p.Mode) {
    case StepCommand::NextStatement:
    case StepCommand::NextOperation: pause = true; break;
    case StepCommand::StepOver:
        pause = s.Depth <= p.OverDepth && !(again && position == p.OverLoop);
        break;
    default: break;
    }
    const int32_t line = s.Pauses.Lines.Of(position);
    if (!pause && !IsBreakpoint(s, line)) return;
    PausePoint point;
    point.Start = position;
    point.Line = line;
    point.Vars = &s.Vars;
    Follow(s, Ask(s, point), position);
}

void PauseAtValue(State& s, int32_t start, int32_t end, const Variant& value) {
    if (!s.Pauses.Values) return;
    PausePoint point;
    point.What = PausePoint::Kind::Value;
    point.Start = start;
    point.End = end;
    point.Line = s.Pauses.Lines.Of(start);
    point.Value = &value;
    point.Vars = &s.Vars;
    Follow(s, Ask(s, point), start);
}

} // namespace ruscript
