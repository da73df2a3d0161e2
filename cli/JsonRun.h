// ruscript-run --json: the run's outcome as one JSON object on standard output, for programs
// that read a run (a course site's runner, ruscript-grade) without parsing its text lines:
//   {"file": F, "messages": [{"text": T, "line": N}, ...], "result": VALUE or null,
//    "fault": {"code": N or null, "runtimeError": N or null, "line": N, "text": T} or null,
//    "variables": [{"name": NAME, "kind": K, "text": T}, ...] (with --vars),
//    "steps": N, "interrupted": B, "interruptedBy": "time"|"steps"|"signal" or null,
//    "timeMs": MS}
// A VALUE is {"kind": "empty"|"integer"|"real"|"boolean"|"string", "text": its text}. The
// messages are written as they come, so a run that prints millions keeps none of them.
#pragma once

#include "cli/Options.h"
#include "rtl/AnsiString.h"

namespace cli {

// Runs the program and writes its outcome; the runner's exit status (0, 1, 2 when the output
// could not be written, 130 after Ctrl+C).
int RunAsJson(const Options& options, const rtl::AnsiString& program);

} // namespace cli
