// The command line of ruscript-run.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "cli/CommandLine.h"

namespace cli {

struct Options {
    std::string file; // "-" for standard input
    Encoding encoding = Encoding::Auto;
    double timeLimit = 0; // seconds; 0 for none
    double cpuLimit = 0;  // seconds of processor time; 0 for none
    bool printResult = true;
    bool trace = false;  // each statement on standard error before it runs
    bool vars = false;   // the final variables after the result line
    bool check = false;  // no run: the check's marks and warnings on standard error
    bool strict = false; // with check: a warning fails it as a fault does
    bool json = false;   // the outcome as one JSON object on standard output (JsonRun.h)
    bool counts = false; // after the run, how often the statements of each line ran
    uint64_t stepLimit = std::numeric_limits<uint64_t>::max(); // statements and loop rounds
};

// A run, or one of the answers that end at once.
Command<Options> ParseCommandLine(int argc, const char* const* argv);

extern const char* const kHelpText;

} // namespace cli
