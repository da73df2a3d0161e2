// Runs programs written in UTF-8 and describes what the user would see, for table tests.
#pragma once

#include <string>
#include <vector>

#include "TestSupport.h"
#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Run.h"
#include "rtl/Message.h"
#include "rtl/Stack.h"

namespace testing_support {

struct Outcome {
    std::vector<std::string> boxes; // every ShowMessage text, in order
    std::string result;             // Describe() of the returned value; "" when none
    std::string escaped;            // message of an error that left RunProgram
    ruscript::RunFault fault;
    bool tableFreed = false;
};

// Runs on a thread with the run's own stack, as the front ends do.
inline Outcome RunText(ruscript::State& s, std::string_view utf8) {
    Outcome out;
    rtl::ScopedMessageHook hook([&](const std::string& text) { out.boxes.push_back(Utf(text)); });
    std::string program = Cp(utf8);
    rtl::RunOnStack(ruscript::kRunStackBytes, [&] {
        try {
            out.result = Describe(ruscript::RunProgram(s, program, &out.fault));
        } catch (const rtl::Exception& e) {
            out.escaped = Utf(e.Message());
        }
    });
    out.tableFreed = s.Vars.empty();
    return out;
}

inline Outcome RunText(std::string_view utf8) {
    ruscript::State s;
    return RunText(s, utf8);
}

inline std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace testing_support
