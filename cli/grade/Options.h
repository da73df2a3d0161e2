// The command line of ruscript-grade.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace grade {

// A submission's address space, unless given. AddressSanitizer reserves terabytes of it, so
// under the sanitizer no limit can be set.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kDefaultMemoryMb = 0;
#else
constexpr uint64_t kDefaultMemoryMb = 1024;
#endif

constexpr unsigned kMostJobs = 4096;

// How a text of a submission is held against the expected one (Compare.h).
enum class CompareMode { Exact, Spaces, Numbers };

struct Options {
    std::string reference;          // a model solution, run once; or
    std::string expected;           // the expected output as text
    bool vars = false;              // compare final variables too
    std::vector<std::string> names; // those named (UTF-8, as given); none: all of the reference
    CompareMode compare = CompareMode::Exact;
    double tolerance = 1e-9; // for CompareMode::Numbers
    bool partial = false;    // the score is the share of what matches
    double timeLimit = 5;    // seconds, a submission
    uint64_t stepLimit = 100'000'000;
    uint64_t memoryMb = kDefaultMemoryMb;         // a submission's address space; 0: no limit
    unsigned jobs = 1;                            // runs at once; the number of cores unless given
    cli::Encoding encoding = cli::Encoding::Auto; // given to the runner as -e
    std::string csv, json;                // report files; "-" for standard output; empty for none
    std::vector<std::string> submissions; // files and folders
};

using Command = cli::Command<Options>;

Command ParseCommandLine(int argc, const char* const* argv);

extern const char* const kHelpText;

} // namespace grade
