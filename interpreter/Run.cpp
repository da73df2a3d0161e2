#include "interpreter/Run.h"

#include <algorithm>
#include <new>

#include "interpreter/Errors.h"
#include "interpreter/Expression.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/Recording.h"
#include "interpreter/Statements.h"
#include "interpreter/Stepping.h"
#include "interpreter/VarTable.h"
#include "rtl/Message.h"

namespace ruscript {
namespace {

constexpr std::string_view kResultName = "\xD0\xC5\xC7\xD3\xCB\xDC\xD2\xC0\xD2"; // РЕЗУЛЬТАТ

// However the run ends: frees the variable table and lets go of the host.
class RunCleanup {
public:
    explicit RunCleanup(State& s) : s_(s) {}
    ~RunCleanup() {
        EndReading(s_); // before the table and the text it points into
        FreeVars(s_);
        EndStepping(s_);
        s_.Host = nullptr;
        s_.StopFlag = &kNeverStopped;
        s_.Record = nullptr;
        s_.Lines.Forget();
    }
    RunCleanup(const RunCleanup&) = delete;
    RunCleanup& operator=(const RunCleanup&) = delete;

private:
    State& s_;
};

// Between a recorded run and its host: passes everything on, and tells the recording of each
// message once it has been shown.
class RecordingHost : public RunHost {
public:
    RecordingHost(RunHost& host, Recording& record) : host_(host), record_(record) {}
    void Message(const AnsiString& text) override {
        host_.Message(text);
        record_.Message();
    }
    void MessageAt(const AnsiString& text, int32_t position) override {
        host_.MessageAt(text, position);
        record_.Message();
    }
    void Fault(const RunFault& fault) override { host_.Fault(fault); }
    StepCommand Pause(const PausePoint& point) override { return host_.Pause(point); }
    std::optional<std::vector<int32_t>> Poll(uint64_t steps) override { return host_.Poll(steps); }

private:
    RunHost& host_;
    Recording& record_;
};

// Tells the host that the run is over, however its thread leaves the work.
class EndedNotice {
public:
    explicit EndedNotice(RunHost& host) : host_(host) {}
    ~EndedNotice() { host_.Ended(); }
    EndedNotice(const EndedNotice&) = delete;
    EndedNotice& operator=(const EndedNotice&) = delete;

private:
    RunHost& host_;
};

void PrepareRun(State& s, RunHost& host, const RunLimits& limits, AnsiString&& text) {
    s.Host = &host;
    s.StopFlag = &host.StopRequested;
    s.StepLimit = limits.StepLimit;
    s.Record = limits.Record;
    s.Depth = 0;
    s.Steps = 0;
    s.OpPos = 0;
    FreeVars(s);
    SetVar(s, kResultName, Variant::String(""));
    s.Source = std::move(text);
    s.Lines.Forget();
    PrepareStepping(s, limits.StartPaused, limits.Breakpoints, limits.PollEvery);
    BoundNesting(s);
}

// One past the token that begins at `position`, the text a fault names: nothing at a blank or
// the end of the text, one character at a character that begins no token.
int32_t TokenEndAt(std::string_view text, int32_t position) {
    if (position < 1 || position > static_cast<int32_t>(text.size())) return position;
    if (IsSpace(text[static_cast<size_t>(position - 1)])) return position;
    const Scan scan = ScanAt(text, position);
    if (scan.Fault == ErrorCode::UnexpectedChar) return position + 1;
    return scan.Start == position ? std::max(scan.End, position) : position;
}

// The fault as one value; `message` is its box's text, or its own text when none is given.
RunFault FaultAt(const State& s, int32_t position, AnsiString text,
                 std::optional<AnsiString> message = std::nullopt) {
    RunFault fault;
    fault.Position = position;
    fault.End = TokenEndAt(s.Source.View(), position);
    fault.Line = LineOf(s, position);
    fault.Message = message ? std::move(*message) : text;
    fault.Text = std::move(text);
    return fault;
}

// The error's message was made with the error, from the same line.
RunFault InterpreterFault(const State& s, const EInterpError& e) {
    const auto code = static_cast<ErrorCode>(e.Code);
    RunFault fault = FaultAt(s, e.Position, ErrorText(code), e.Message());
    fault.Code = code;
    return fault;
}

RunFault RuntimeFault(const State& s, rtl::RtlError id, int32_t position, AnsiString text) {
    RunFault fault = FaultAt(s, position, std::move(text));
    fault.RuntimeError = id;
    return fault;
}

// What the work raises, as the fault a run reports: the run's handlers. A run-time error
// stands at the value operation that raised it (Operations.h), any other error at the current
// token.
template <class Work> std::optional<RunFault> Caught(State& s, Work work) {
    try {
        work();
    } catch (const EInterpError& e) {
        return InterpreterFault(s, e);
    } catch (const rtl::ERuntimeError& e) {
        return RuntimeFault(s, e.Id, s.OpPos, e.Message());
    } catch (const rtl::Exception& e) {
        return FaultAt(s, TokenStart(s), e.Message());
    } catch (const std::bad_alloc&) {
        const auto id = rtl::RtlError::OutOfMemory;
        return RuntimeFault(s, id, TokenStart(s), rtl::RuntimeErrorText(id));
    }
    return std::nullopt;
}

// A stop asked for during the last statement or expression still ends the work there; any
// token left over is a fault.
void ExpectEnd(State& s) {
    if (StopWanted(s)) RaiseAtCurrentToken(s, rtl::RtlError::Interrupted);
    if (s.Token != TokenCode::tkEnd)
        RaiseInterpError(s, ErrorCode::UnexpectedStatement, TokenStart(s));
}

// The statements and the end of the text, with the run's handlers.
template <class Lex> std::optional<RunFault> RunStatements(State& s) {
    return Caught(s, [&s] {
        Statements<Lex>(s);
        ExpectEnd(s);
    });
}

// Memory that runs out outside the statements' handlers (preparing the run, its first token,
// the copies of what it leaves) is the run's memory fault too: told unless a fault was told.
void OutOfMemory(State& s, RunHost& host, RunOutcome& outcome) {
    if (!outcome.Fault) {
        const auto id = rtl::RtlError::OutOfMemory;
        const int32_t position = std::max(TokenStart(s), 1); // 1 before the first token
        outcome.Fault = RuntimeFault(s, id, position, rtl::RuntimeErrorText(id));
        host.Fault(*outcome.Fault);
    }
    if (!outcome.Result) outcome.Result = Variant(); // no string can be had now
}

// What the run leaves: its steps, and its variables unless there is no memory for their copy.
// The recording, if one is kept, ends with them.
void KeepVars(State& s, RunHost& host, RunOutcome& outcome) {
    SyncSteps(s);
    outcome.Steps = s.Steps;
    if (s.Record) s.Record->Finish(s.Vars, outcome.Fault);
    try {
        outcome.Vars = s.Vars;
    } catch (const std::bad_alloc&) {
        OutOfMemory(s, host, outcome);
    }
}

std::function<void()> RunJob(RunOutcome& outcome, AnsiString text, RunHost& host,
                             const RunLimits& limits) {
    return [&outcome, text = std::move(text), &host, limits]() mutable {
        EndedNotice ended(host);
        State s;
        try {
            outcome = RunOn(s, std::move(text), host, limits);
        } catch (const std::bad_alloc&) { // in preparing the run, before it told anything
            outcome = {};
            OutOfMemory(s, host, outcome);
            if (limits.Record) limits.Record->Finish({}, outcome.Fault);
        }
    };
}

// RunProgram's own host: messages, and the faults that RunProgram reports, go to ShowMessage.
class ShowMessageHost : public RunHost {
public:
    void Message(const AnsiString& text) override { rtl::ShowMessage(text); }
    void Fault(const RunFault& fault) override {
        if (!fault.FirstToken) rtl::ShowMessage(fault.Message);
    }
};

// The run once prepared, read through the lexer chosen for it.
template <class Lex> RunOutcome RunWith(State& s, RunHost& host) {
    RunOutcome outcome;
    try {
        s.Pos = 1;
        Lex::Next(s);
    } catch (const EInterpError& e) { // the first token: the program does not start
        outcome.Fault = InterpreterFault(s, e);
        outcome.Fault->FirstToken = true;
        host.Fault(*outcome.Fault);
        KeepVars(s, host, outcome);
        return outcome;
    } catch (const std::bad_alloc&) {
        outcome.Result = GetVar(s, kResultName);
        OutOfMemory(s, host, outcome);
        KeepVars(s, host, outcome);
        return outcome;
    }
    outcome.Fault = RunStatements<Lex>(s);
    if (outcome.Fault) host.Fault(*outcome.Fault);
    outcome.Result = GetVar(s, kResultName);
    KeepVars(s, host, outcome);
    return outcome;
}

// An entry's state: its text, the variables given, the run's bounds on this thread's stack.
// Names are found by an index among many variables, whose names have no slots here.
class EntryState {
public:
    EntryState(State& s, RunHost& host, AnsiString&& entry, std::vector<TVar>&& vars) : s_(s) {
        s.Host = &host;
        s.StopFlag = &host.StopRequested;
        s.Depth = 0;
        s.Steps = 0;
        s.OpPos = 0;
        FreeVars(s);
        s.Vars = std::move(vars);
        if (s.Vars.size() >= kIndexedFrom) {
            index_ = std::make_unique<VarIndex>(s.Vars);
            s.Index = index_.get();
        }
        s.Source = std::move(entry);
        s.Lines.Forget();
        PrepareStepping(s, false, {});
        BoundNesting(s);
        BeginReading(s, false); // one reading: nothing to remember
    }
    ~EntryState() { s_.Index = nullptr; }
    EntryState(const EntryState&) = delete;
    EntryState& operator=(const EntryState&) = delete;

private:
    static constexpr size_t kIndexedFrom = 64;
    State& s_;
    std::unique_ptr<VarIndex> index_;
};

// The expression, or the assignment, as its statement would run it; the variable is set only
// once everything after its "=" has been read.
void EvaluateEntryText(State& s, bool assignment, EntryOutcome& outcome) {
    s.Pos = 1;
    std::optional<AnsiString> name;
    if (assignment) {
        NextToken(s);
        name = AnsiString(TokenText(s));
        NextToken(s); // its "="
    }
    Variant value = Expression<ScanningLexer>(s, 0);
    ExpectEnd(s);
    if (name) SetVar(s, name->View(), value);
    outcome.Assigned = std::move(name);
    // A copy: a literal's value borrows the entry's text, which goes with the state (and a short
    // one with the thread's stack); the copy owns its bytes, or shares an owned string's.
    outcome.Value = Variant(value);
}

// The first token from `pos` on that is not a comment.
Scan TokenFrom(std::string_view text, int32_t pos) {
    Scan scan = ScanAt(text, pos);
    while (!scan.Fault && scan.Token == TokenCode::tkComment)
        scan = ScanAt(text, scan.End);
    return scan;
}

std::function<void()> EntryJob(EntryOutcome& outcome, AnsiString entry, std::vector<TVar> vars,
                               RunHost& host) {
    return [&outcome, entry = std::move(entry), vars = std::move(vars), &host]() mutable {
        EndedNotice ended(host);
        State s;
        try {
            outcome = EvaluateEntryOn(s, std::move(entry), std::move(vars), host);
        } catch (const std::bad_alloc&) { // before it told anything
            outcome = {};
            const auto id = rtl::RtlError::OutOfMemory;
            outcome.Fault = RuntimeFault(s, id, 1, rtl::RuntimeErrorText(id));
            host.Fault(*outcome.Fault);
        }
    };
}

} // namespace

bool IsAssignmentEntry(std::string_view entry) {
    const Scan first = TokenFrom(entry, 1);
    if (first.Fault || first.Token != TokenCode::tkIdent) return false;
    const Scan second = TokenFrom(entry, first.End);
    return !second.Fault && second.Token == TokenCode::tkEq;
}

EntryOutcome EvaluateEntryOn(State& s, AnsiString entry, std::vector<TVar> vars, RunHost& host) {
    EntryOutcome outcome;
    RunCleanup cleanup(s);
    const bool assignment = IsAssignmentEntry(entry.View());
    {
        EntryState prepared(s, host, std::move(entry), std::move(vars));
        outcome.Fault = Caught(s, [&] { EvaluateEntryText(s, assignment, outcome); });
    }
    if (outcome.Fault) {
        outcome.Value.reset();
        outcome.Assigned.reset();
        host.Fault(*outcome.Fault);
    }
    outcome.Vars = std::move(s.Vars);
    s.Vars.clear();
    return outcome;
}

BackgroundEntry::BackgroundEntry(AnsiString entry, std::vector<TVar> vars, RunHost& host)
    : thread_(kRunStackBytes, EntryJob(outcome_, std::move(entry), std::move(vars), host)) {}

EntryOutcome BackgroundEntry::Wait() {
    thread_.Join();
    return std::move(outcome_);
}

RunOutcome RunOn(State& s, AnsiString text, RunHost& host, const RunLimits& limits) {
    RunCleanup cleanup(s);
    PrepareRun(s, host, limits, std::move(text));
    std::optional<RecordingHost> recordingHost; // a recorded run's messages are counted
    if (limits.Record) s.Host = &recordingHost.emplace(host, *limits.Record);
    if (BeginReading(s, limits.Remember)) return RunWith<RecallingLexer>(s, host);
    return RunWith<ScanningLexer>(s, host);
}

RunOutcome Run(AnsiString text, RunHost& host, const RunLimits& limits) {
    RunOutcome outcome;
    rtl::StackThread thread(limits.StackBytes, RunJob(outcome, std::move(text), host, limits));
    thread.Join();
    return outcome;
}

BackgroundRun::BackgroundRun(AnsiString text, RunHost& host, const RunLimits& limits)
    : thread_(limits.StackBytes, RunJob(outcome_, std::move(text), host, limits)) {}

RunOutcome BackgroundRun::Wait() {
    thread_.Join();
    return std::move(outcome_);
}

Variant RunProgram(AnsiString text) {
    ShowMessageHost host;
    RunOutcome outcome = Run(std::move(text), host);
    if (!outcome.Result) {
        const RunFault& fault = *outcome.Fault;
        throw EInterpError(*fault.Code, fault.Position, fault.Line);
    }
    return *outcome.Result;
}

} // namespace ruscript
