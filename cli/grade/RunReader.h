// Reading the outcome that `ruscript-run --json` writes (cli/JsonRun.h) as it arrives: the
// messages, the result and the variables go to the caller as they come, each text in pieces
// as the bytes arrive, and nothing of them is kept here; so neither millions of messages nor
// one message of hundreds of megabytes cost memory. (The library's JSON reader hands over
// every string whole, so this one is ours.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grade {

// Where the outcome's bytes come from, a piece at a time.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next bytes, none left to read at its end (false then).
    virtual bool Next(std::string_view& bytes) = 0;
};

// The bytes of a string, for tests and for texts at hand.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    bool Next(std::string_view& bytes) override {
        bytes = text_;
        text_ = {};
        return !bytes.empty();
    }

private:
    std::string_view text_;
};

struct RunFaultInfo {
    std::optional<int> code, runtimeError;
    int64_t line = 0;
    std::string text;
};

// Everything of the outcome but its messages, result and variables.
struct RunReport {
    bool result = false; // the run had a result
    std::optional<RunFaultInfo> fault;
    uint64_t steps = 0;
    bool interrupted = false;
    std::string interruptedBy; // "time", "steps", "signal"; empty when not interrupted
    double timeMs = 0;
};

// What comes of a run, item by item: Begin, the text in pieces, End. A variable's name and
// kind and the result's kind come with Begin (the runner writes them before the text).
enum class RunItem { Message, Result, Variable };

class RunEvents {
public:
    virtual ~RunEvents() = default;
    virtual void Begin(RunItem item, std::string_view name, std::string_view kind) = 0;
    virtual void Text(std::string_view piece) = 0;
    virtual void End(int64_t line) = 0; // a message's line; 0 for the others
};

// Reads one outcome from `in`, telling `events` of each item; false when the input is not one
// whole outcome (the runner was stopped, or wrote something else).
bool ReadRun(ByteSource& in, RunEvents& events, RunReport& report);

} // namespace grade
