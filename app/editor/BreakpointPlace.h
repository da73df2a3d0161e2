// Where a breakpoint goes: a breakpoint pauses before a statement that starts on its line, so
// one asked for on a line where none starts (a КОНЕЦЦИКЛА, a comment) goes to the next line
// where one does, or nowhere; the note says which.
#pragma once

#include <QString>

namespace ruscript {
struct CheckResult;
}
namespace vcl {
class TMemo;
}

namespace app {

struct BreakpointPlace {
    int line = 0; // 0: none
    QString note; // for the line under the editor; empty when the line is the one asked for
};

// `known` is the check's result while it matches the memo's text; without it the text is
// checked now. A text the check cannot read keeps the line asked for.
BreakpointPlace PlaceBreakpoint(const vcl::TMemo& memo, const ruscript::CheckResult* known,
                                int line);

} // namespace app
