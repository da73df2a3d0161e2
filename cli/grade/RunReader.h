// Reading the outcome that `ruscript-run --json` writes (cli/JsonRun.h) as it arrives, with
// the library's event parser: the messages and variables go to the caller one by one and are
// not kept, so a run that prints millions of them costs no memory here.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace grade {

struct RunValue {
    std::string kind, text;
    // As the runner's --vars shows it: a string's text in single quotes.
    std::string Shown() const { return kind == "string" ? "'" + text + "'" : text; }
};

struct RunFaultInfo {
    std::optional<int> code, runtimeError;
    int64_t line = 0;
    std::string text;
};

// Everything of the outcome but its messages and variables.
struct RunReport {
    std::optional<RunValue> result;
    std::optional<RunFaultInfo> fault;
    uint64_t steps = 0;
    bool interrupted = false;
    std::string interruptedBy; // "time", "steps", "signal"; empty when not interrupted
    double timeMs = 0;
};

class RunEvents {
public:
    virtual ~RunEvents() = default;
    virtual void Message(std::string& text, int64_t line) = 0;
    virtual void Variable(std::string& name, RunValue& value) = 0;
};

// Reads one outcome from `in`, telling `events` of each message and variable; false when the
// input is not one whole outcome (the runner was stopped, or wrote something else).
bool ReadRun(std::istream& in, RunEvents& events, RunReport& report);

} // namespace grade
