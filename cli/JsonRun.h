// ruscript-run --json: the run's outcome as one JSON object on standard output, for programs
// that read a run (a course site's runner, ruscript-grade) without parsing its text lines:
//   {"file": F, "messages": [{"text": T, "line": N}, ...], "result": VALUE or null,
//    "fault": {"code": N or null, "runtimeError": N or null, "line": N, "text": T} or null,
//    "variables": [{"name": NAME, "kind": K, "text": T}, ...] (with --vars),
//    "steps": N, "interrupted": B, "interruptedBy": "time"|"steps"|"signal" or null,
//    "timeMs": MS}
// A VALUE is {"kind": "empty"|"integer"|"real"|"boolean"|"string", "text": its text}; a
// variable's members come in the order shown (name, kind, text), so that a reader can know
// what a text is before it comes. The messages are written as they come, so a run that prints
// millions keeps none of them, and every text is written in pieces as it is converted: a value
// or a message of hundreds of megabytes costs no second copy of itself.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/Options.h"
#include "cli/Output.h"
#include "interpreter/LineIndex.h"
#include "interpreter/Run.h"

namespace cli {

class JsonHost : public ruscript::RunHost {
public:
    JsonHost(const Options& options, Output& out) : options_(options), out_(out) {}

    // Runs the program and writes its outcome, every write checked by `out`; what the run
    // left, for the exit status.
    ruscript::RunOutcome Run(rtl::AnsiString program);

    void Message(const rtl::AnsiString& text) override { MessageAt(text, 0); }
    void MessageAt(const rtl::AnsiString& text, int32_t position) override;
    void Fault(const ruscript::RunFault&) override {} // written with the rest of the outcome

private:
    // Adds to the output, written when enough is pending, or `now`.
    bool Put(std::string_view utf8, bool now = false);
    // A CP1251 text as a JSON string, converted and escaped piece by piece.
    void PutText(std::string_view cp1251);
    // {"kind": K, "text": T}, with `head` (members of its own, each followed by a comma) first.
    void PutValue(const rtl::Variant& value, std::string_view head = {});
    void PutVariables(const std::vector<ruscript::TVar>& vars);

    const Options& options_;
    Output& out_;
    ruscript::LineIndex lines_; // of the program, for the messages' lines
    uint64_t messages_ = 0;
    nlohmann::ordered_json text_ = ""; // a piece of a text, its buffer kept for the next
    std::string pending_;              // written, but not yet to standard output
};

} // namespace cli
