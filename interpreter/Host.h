// What a front end gives a run: where its messages and its fault go, and a stop request that the
// run polls. The run calls the host on its own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "interpreter/Errors.h"
#include "interpreter/StepCommand.h"
#include "interpreter/TVar.h"
#include "rtl/RuntimeError.h"

namespace ruscript {

// The fault that ended a run, as one value: what it is, the text it names, and its message,
// made once when the fault is caught.
struct RunFault {
    std::optional<ErrorCode> Code;             // the interpreter's fault; none: a run-time error
    std::optional<rtl::RtlError> RuntimeError; // which run-time error, when it is one of ours
    int32_t Position = 0; // where it is reported, 1-based: the first character of what it names
    int32_t End = 0;      // one past the token it names; Position at a blank or the text's end
    int32_t Line = 1;     // of the position
    AnsiString Text;      // the fault's own text, without its line
    // The box's text: "Строка N" CR LF text for the interpreter's faults, the text otherwise.
    AnsiString Message;
    bool FirstToken = false; // raised while the first token was read: RunProgram shows nothing

    bool Interrupted() const { return RuntimeError == rtl::RtlError::Interrupted; }
};

// A place where a run can pause, if its host asks for pauses: a statement about to run (a
// loop's ПОКА each time its condition is about to be read), or an operation that has just
// produced a value (an operand read, an operator or function applied, a condition).
struct PausePoint {
    enum class Kind { Statement, Value } What = Kind::Statement;
    int32_t Start = 0; // the statement's first token; the value's first character
    // One past the statement's last token (for ЕСЛИ and ПОКА: past its ТОГДА or ЦИКЛ), or past
    // the text that produced the value.
    int32_t End = 0;
    int32_t Line = 1;                        // of Start
    const Variant* Value = nullptr;          // for a value
    const std::vector<TVar>* Vars = nullptr; // the variables, in order of creation
};

// A statement's text as the runner's trace shows it: from its first token, at `start`, to the
// end of its line.
inline std::string_view StatementLine(std::string_view text, int32_t start) {
    const std::string_view rest = text.substr(static_cast<size_t>(start - 1));
    return rest.substr(0, rest.find_first_of("\r\n"));
}

class RunHost {
public:
    virtual ~RunHost() = default;
    // Each "СООБЩИТЬ"; returns once the text has been shown.
    virtual void Message(const AnsiString& text) = 0;
    // The same, with the position of the statement's keyword, for a host that reports where
    // each message came from.
    virtual void MessageAt(const AnsiString& text, int32_t /*position*/) { Message(text); }
    // The run's fault, once, before the run returns.
    virtual void Fault(const RunFault& fault) = 0;
    // The very last thing a run does on its thread, once its outcome is complete.
    virtual void Ended() {}
    // A pause, when the run's limits ask for them; the host may wait in it (the run waits
    // too) and may read the point's variables meanwhile, on the run's thread.
    virtual StepCommand Pause(const PausePoint&) { return StepCommand::Continue; }
    // The run's steps so far; the answer is the breakpoints' lines when they have changed
    // since the run last looked. Asked after every pause, and about every RunLimits::PollEvery
    // steps when that is set.
    virtual std::optional<std::vector<int32_t>> Poll(uint64_t /*steps*/) { return std::nullopt; }

    // Set from any thread to stop the run: it ends with "Выполнение прервано" at its next
    // statement, or at the "СООБЩИТЬ" whose box was open.
    std::atomic<bool> StopRequested{false};
};

} // namespace ruscript
