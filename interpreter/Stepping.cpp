#include "interpreter/Stepping.h"

#include <algorithm>
#include <limits>
#include <new>

#include "interpreter/Check.h"
#include "interpreter/Guards.h"
#include "interpreter/Host.h"
#include "interpreter/Lexer.h"
#include "interpreter/Recording.h"

namespace ruscript {
namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

bool IsBreakpoint(const State& s, int32_t line) {
    return LineMarked(s.Pauses.Breakpoints, line);
}

// Whether statements are pause points (stepping, or any breakpoint), and so when the quick
// test of a statement next takes the slow path: at once, or at the next poll or the limit.
void Rearm(State& s) {
    const auto& lines = s.Pauses.Breakpoints;
    s.Pausing = s.Pauses.Mode != StepCommand::Continue ||
                std::find(lines.begin(), lines.end(), true) != lines.end();
    s.CheckAt = s.Pausing ? 0 : std::min(s.StepLimit, s.PollAt);
    ArmChecks(s);
}

void SetBreakpoints(State& s, const std::vector<int32_t>& breakpoints) {
    MarkLines(s.Pauses.Breakpoints, breakpoints);
}

// The host's breakpoints, if they changed; then what the run pauses at is set anew.
void PollHost(State& s) {
    SyncSteps(s);
    if (s.PollEvery) s.PollAt = s.Steps + s.PollEvery;
    if (std::optional<std::vector<int32_t>> lines = s.Host->Poll(s.Steps))
        SetBreakpoints(s, *lines);
    Rearm(s);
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
    PollHost(s); // breakpoints set or cleared while paused count from here on
}

StepCommand Ask(State& s, const PausePoint& point) {
    StepCommand command = s.Host->Pause(point);
    if (StopWanted(s)) command = StepCommand::Stop; // "Стоп" pressed meanwhile
    return command;
}

// The statements' extents as the check reads the text, which evaluates nothing: a pause shows
// an assignment or a СООБЩИТЬ whole, across lines and nothing after it, an ЕСЛИ or a ПОКА up to
// its ТОГДА or ЦИКЛ. Where the check read no statement (a text whose blocks are tangled may be
// run along another path), or could not read the text, the first token.
int32_t StatementEnd(State& s, int32_t position) {
    auto& p = s.Pauses;
    if (!p.SpansRead) {
        p.SpansRead = true;
        try {
            for (const StatementSpan& span : CheckText(s.Source.View()).Statements)
                p.Spans.push_back({span.Start, span.HeadEnd});
        } catch (const std::bad_alloc&) {
            p.Spans.clear();
        }
    }
    const auto found =
        std::lower_bound(p.Spans.begin(), p.Spans.end(), position,
                         [](const auto& span, int32_t start) { return span.Start < start; });
    const int32_t token = ScanAt(s.Source.View(), position).End;
    if (found == p.Spans.end() || found->Start != position) return token;
    return std::max(found->End, token);
}

} // namespace

void MarkLines(std::vector<bool>& lines, const std::vector<int32_t>& breakpoints) {
    lines.assign(lines.size(), false);
    for (int32_t line : breakpoints) {
        if (line < 1) continue;
        if (lines.size() <= static_cast<size_t>(line)) lines.resize(static_cast<size_t>(line) + 1);
        lines[static_cast<size_t>(line)] = true;
    }
}

void PrepareStepping(State& s, bool startPaused, const std::vector<int32_t>& breakpoints,
                     uint64_t pollEvery) {
    auto& p = s.Pauses;
    p = {};
    p.Mode = startPaused ? StepCommand::NextStatement : StepCommand::Continue;
    s.PollEvery = pollEvery;
    s.PollAt = pollEvery ? pollEvery : kNever;
    SetBreakpoints(s, breakpoints);
    Rearm(s);
}

void StepSlowly(State& s, int32_t position, bool loop, bool again) {
    SyncSteps(s);
    ArmChecks(s);
    if (StopWanted(s) || s.Steps > s.StepLimit) {
        --s.Steps; // not taken
        RaiseAt(s, position, rtl::RtlError::Interrupted);
    }
    if (s.Record) s.Record->Statement(position, s.Vars, s.Depth);
    if (s.Pausing) PauseAtStatement(s, position, loop, again); // a pause polls the host
    if (s.Steps >= s.PollAt) PollHost(s); // what it answers counts from the next step on
}

void EndStepping(State& s) {
    s.Pausing = false;
    s.CheckAt = s.StepLimit;
    s.PollEvery = 0;
    s.PollAt = kNever;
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
    const int32_t line = LineOf(s, position);
    if (!pause && !IsBreakpoint(s, line)) return;
    p.LastValue = 0;
    PausePoint point;
    point.Start = position;
    point.End = StatementEnd(s, position);
    point.Line = line;
    point.Vars = &s.Vars;
    Follow(s, Ask(s, point), position);
}

void PauseAtValue(State& s, int32_t start, int32_t end, const Variant& value) {
    if (!s.Pauses.Values) return;
    s.Pauses.LastValue =
        value.Type() == rtl::VarType::VT_BOOL ? (rtl::VarToBool(value) ? 1 : -1) : 0;
    PausePoint point;
    point.What = PausePoint::Kind::Value;
    point.Start = start;
    point.End = end;
    point.Line = LineOf(s, start);
    point.Value = &value;
    point.Vars = &s.Vars;
    Follow(s, Ask(s, point), start);
}

void PauseAtCondition(State& s, int32_t start, int32_t end, bool holds) {
    if (!s.Pauses.Values || s.Pauses.LastValue == (holds ? 1 : -1)) return;
    PauseAtValue(s, start, end, Variant::Boolean(holds));
}

} // namespace ruscript
