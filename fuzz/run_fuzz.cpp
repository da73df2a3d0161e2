// Arbitrary bytes run as a program through the run harness, with a step budget so that endless
// loops end; every way a run can end must leave the state as the run found it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interpreter/Run.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class CountingHost : public ruscript::RunHost {
public:
    void Message(const rtl::AnsiString&) override { ++messages; }
    void Fault(const ruscript::RunFault&) override { ++faults; }
    size_t messages = 0, faults = 0;
};

} // namespace

// The tables are built once the program's globals exist.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const ruscript::InterpreterTables tables;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ruscript::State s;
    CountingHost host;
    ruscript::RunLimits limits;
    limits.StepLimit = 20000;
    const rtl::AnsiString program(std::string(reinterpret_cast<const char*>(data), size));
    ruscript::RunOutcome outcome = ruscript::RunOn(s, program, host, limits);
    Check(host.faults == (outcome.Fault ? 1u : 0u)); // one fault at most, always told
    if (outcome.Result) {
        Check(outcome.Result->Type() != rtl::VarType::VT_EMPTY); // never the empty kind
    } else {                                                     // only a first-token fault
        Check(outcome.Fault && outcome.Fault->FirstToken && host.messages == 0);
        const int32_t code = static_cast<int32_t>(*outcome.Fault->Code);
        Check(code >= 2 && code <= 4);
    }
    if (outcome.Fault) {
        const auto& fault = *outcome.Fault;
        Check(fault.Position >= 1 && fault.Position <= static_cast<int32_t>(size) + 1);
        Check(fault.Line == ruscript::LineOfPos(program.View(), fault.Position));
    }
    Check(s.Vars.empty() && s.Depth == 0 && s.Host == nullptr);
    return 0;
}
