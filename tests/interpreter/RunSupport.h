// Runs programs written in UTF-8 through the run harness and describes what the user would see,
// for table tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "interpreter/Run.h"

namespace testing_support {

struct Outcome {
    std::vector<std::string> boxes; // the messages and the fault's box, in order, as shown
    std::string result;             // Describe() of the result; "" when there is none
    std::string escaped;            // the message of a fault that leaves RunProgram
    std::optional<ruscript::RunFault> fault;
};

// Records what a run shows, as RunProgram would show it.
class RecordingHost : public ruscript::RunHost {
public:
    explicit RecordingHost(Outcome& out) : out_(out) {}
    void Message(const rtl::AnsiString& text) override { out_.boxes.push_back(Utf(text)); }
    void Fault(const ruscript::RunFault& fault) override {
        if (fault.FirstToken)
            out_.escaped = Utf(fault.Message);
        else
            out_.boxes.push_back(Utf(fault.Message));
    }

private:
    Outcome& out_;
};

inline Outcome Describe(Outcome out, const ruscript::RunOutcome& run) {
    if (run.Result) out.result = Describe(*run.Result);
    out.fault = run.Fault;
    return out;
}

// Everything a user or a caller can see of a run, as one text, to compare two runs.
inline std::string Seen(const Outcome& out) {
    std::string seen = out.result + "|" + out.escaped;
    for (const std::string& box : out.boxes)
        seen += "|" + box;
    if (out.fault)
        seen += "|" + std::to_string(out.fault->Position) + ":" + std::to_string(out.fault->Line) +
                ":" + (out.fault->Code ? std::to_string(static_cast<int>(*out.fault->Code)) : "-");
    return seen;
}

// Runs on a thread with the run's own stack, as the front ends do; once as `limits` say and
// once with the lexer's memory the other way, which must change nothing that can be seen.
inline Outcome RunText(std::string_view utf8, const ruscript::RunLimits& limits = {}) {
    auto once = [&](bool remember) {
        Outcome out;
        RecordingHost host(out);
        ruscript::RunLimits these = limits;
        these.Remember = remember;
        ruscript::RunOutcome run = ruscript::Run(Cp(utf8), host, these);
        return Describe(std::move(out), run);
    };
    Outcome out = once(limits.Remember);
    EXPECT_EQ(Seen(out), Seen(once(!limits.Remember)))
        << "remembering changed the run of: " << utf8.substr(0, 80);
    return out;
}

// Runs on the calling thread in the given state, which the test looks at afterwards.
inline Outcome RunTextOn(ruscript::State& s, std::string_view utf8,
                         const ruscript::RunLimits& limits = {}) {
    Outcome out;
    RecordingHost host(out);
    ruscript::RunOutcome run = ruscript::RunOn(s, Cp(utf8), host, limits);
    return Describe(std::move(out), run);
}

// The same on a thread with the run's own stack, for texts that nest deeply.
inline Outcome RunTextDeepOn(ruscript::State& s, std::string_view utf8,
                             const ruscript::RunLimits& limits = {}) {
    Outcome out;
    rtl::StackThread thread(limits.StackBytes, [&] { out = RunTextOn(s, utf8, limits); });
    thread.Join();
    return out;
}

inline std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace testing_support
