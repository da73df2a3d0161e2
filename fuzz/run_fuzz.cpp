// Arbitrary bytes run as a program, with a recording message box and a step budget so that
// endless loops end; every way a run can end must leave no variable behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "interpreter/Errors.h"
#include "interpreter/Run.h"
#include "rtl/Message.h"

// The tables are built once the program's globals exist.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const ruscript::InterpreterTables tables;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ruscript::State s;
    s.StepLimit = 20000;
    size_t boxes = 0;
    rtl::ScopedMessageHook hook([&](const std::string&) { ++boxes; });
    ruscript::RunFault fault;
    try {
        rtl::Variant result =
            ruscript::RunProgram(s, std::string(reinterpret_cast<const char*>(data), size), &fault);
        if (result.Type() == rtl::VarType::VT_EMPTY) std::abort(); // never the empty kind
        if (fault.Reported &&
            (fault.Position < 0 || fault.Position > static_cast<int32_t>(size) + 1))
            std::abort();
    } catch (const ruscript::EInterpError& e) {
        if (boxes != 0 || e.Code < 2 || e.Code > 4) std::abort(); // only first-token faults leave
    }
    if (!s.Vars.empty() || s.Depth != 0) std::abort();
    return 0;
}
