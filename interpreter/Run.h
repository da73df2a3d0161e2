// The run harness, the one way to run a program: it owns the interpreter's state and the run's
// big stack, is the one place that catches what a run raises, and tells a host what happens.
// Also the interpreter's entry point RunProgram.
#pragma once

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "interpreter/Host.h"
#include "interpreter/Nesting.h"
#include "interpreter/TVar.h"
#include "rtl/Stack.h"

namespace ruscript {

class Recording;

struct RunLimits {
    size_t StackBytes = kRunStackBytes; // the run's stack, or as much of it as can be had
    uint64_t StepLimit = std::numeric_limits<uint64_t>::max(); // statements and loop iterations
    // Whether the lexer and the block scans remember what they found (TokenMemo.h). Off, a
    // run reads every token from the text again; tests and the fuzzer compare the two.
    bool Remember = true;
    // Pauses (Stepping.h): at the first statement, and at statements on these lines.
    bool StartPaused = false;
    std::vector<int32_t> Breakpoints;
    // How often, in steps, the run polls its host (RunHost::Poll) while it goes on; 0: only
    // after its pauses. A front end that shows the run's progress, or lets its breakpoints
    // change during the run, asks for it.
    uint64_t PollEvery = 0;
    // The recording the run keeps of its steps, if any (Recording.h); it must outlive the run.
    // Recorded or not, a run computes and reports the same.
    Recording* Record = nullptr;
};

struct RunOutcome {
    std::optional<Variant> Result; // the final РЕЗУЛЬТАТ; none after a first-token fault
    std::optional<RunFault> Fault; // the fault the host was told of
    std::vector<TVar> Vars;        // the variables as the run left them, in order of creation
    uint64_t Steps = 0;            // as the step limit counts them; past it when it stopped the run
    bool Interrupted() const { return Fault && Fault->Interrupted(); }
};

// Runs the program text (CP1251, CR LF line breaks) on a thread with the run's stack and waits
// for it. An error outside the Exception family, which is a fault of ours, leaves it.
RunOutcome Run(AnsiString text, RunHost& host, const RunLimits& limits = {});

// The same run on the calling thread's stack and in a given state, which it leaves as it found
// it: for tests and the fuzzer, which look at the state afterwards.
RunOutcome RunOn(State& s, AnsiString text, RunHost& host, const RunLimits& limits = {});

// The same run, not waited for: the host's Ended() tells when Wait() no longer blocks. The
// destructor waits for the run too.
class BackgroundRun {
public:
    BackgroundRun(AnsiString text, RunHost& host, const RunLimits& limits = {});
    bool Finished() const noexcept { return thread_.Finished(); }
    RunOutcome Wait();

private:
    RunOutcome outcome_;
    rtl::StackThread thread_; // last: the run starts once the rest exists
};

// One entry of a front end's pane where a learner tries things out: an expression, or an
// assignment (a name and "=" first, as a statement begins), evaluated as a run evaluates it,
// against variables the front end gives, with a run's bounds, faults and stop. Nothing else
// runs: no message, branch or loop. The entry is a text of its own (its positions, its lines).
struct EntryOutcome {
    std::optional<Variant> Value;       // the expression's value, or the value assigned
    std::optional<AnsiString> Assigned; // an assignment's name as the table has it (upper case)
    std::optional<RunFault> Fault;      // the fault the host was told of
    std::vector<TVar> Vars;             // the variables after it: given back, the assignment made
};

// Whether the entry is an assignment: its first token a name, its second "=".
bool IsAssignmentEntry(std::string_view entry);

// On the calling thread's stack and in a given state, which it leaves as it found it.
EntryOutcome EvaluateEntryOn(State& s, AnsiString entry, std::vector<TVar> vars, RunHost& host);

// The same on a thread with the run's stack, not waited for: the host's Ended() tells when
// Wait() no longer blocks. The destructor waits too; StopRequested ends it soon.
class BackgroundEntry {
public:
    BackgroundEntry(AnsiString entry, std::vector<TVar> vars, RunHost& host);
    bool Finished() const noexcept { return thread_.Finished(); }
    EntryOutcome Wait();

private:
    EntryOutcome outcome_;
    rtl::StackThread thread_; // last: the work starts once the rest exists
};

// The interpreter's one entry point as the language defines it: the final value of РЕЗУЛЬТАТ.
// Messages and a fault after the first token are shown with ShowMessage; a fault while the
// first token is read leaves as EInterpError. Nothing of the run outlives it.
Variant RunProgram(AnsiString text);

} // namespace ruscript
