// The command line of ruscript-grade.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "rtl/Sanitizer.h"

namespace grade {

// A submission's address space, unless given. AddressSanitizer reserves terabytes of it, so
// under the sanitizer no limit can be set.
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
constexpr uint64_t kDefaultMemoryMb = 0;
#else
constexpr uint64_t kDefaultMemoryMb = 1024;
#endif
// Below this ruscript-run cannot even be loaded.
constexpr uint64_t kLeastMemoryMb = 16;

constexpr unsigned kMostJobs = 4096;

// How a text of a submission is held against the expected one (TextMatch.h).
enum class CompareMode { Exact, Spaces, Numbers };

// RFC 4180 (commas, decimal points), or what a spreadsheet in Russian reads: UTF-8 with its
// mark, semicolons, decimal commas.
enum class CsvDialect { Rfc, Russian };

// One report asked for: a format of ReportFormats.h and its file ("-": standard output).
struct ReportRequest {
    std::string format, file;
};

struct Options {
    std::string reference;          // a model solution, run once; or
    std::string expected;           // the expected output as text
    bool vars = false;              // compare final variables too
    std::vector<std::string> names; // those named (UTF-8, as given); none: all of the reference
    CompareMode compare = CompareMode::Exact;
    double tolerance = 1e-9; // for CompareMode::Numbers
    bool partial = false;    // the score is the share of what matches
    double timeLimit = 5;    // seconds of processor time, a submission
    uint64_t stepLimit = 100'000'000;
    uint64_t memoryMb = kDefaultMemoryMb;         // a submission's address space; 0: no limit
    unsigned jobs = 1;                            // runs at once; the number of cores unless given
    cli::Encoding encoding = cli::Encoding::Auto; // given to the runner as -e
    std::vector<ReportRequest> reports;           // in the order given
    std::optional<CsvDialect> csvDialect;         // none: by the locale
    double points = 1;                            // what a right work earns (gradescope, classroom)
    bool pointsGiven = false;
    std::string listing;                  // a folder for a listing of each work; empty: none
    bool asTheyFinish = false;            // records in the order the runs end, not by file name
    std::vector<std::string> submissions; // files and folders
};

using Command = cli::Command<Options>;

Command ParseCommandLine(int argc, const char* const* argv);

// The dialect of CSV when none is given: Russian when the locale of numbers is (LC_ALL,
// LC_NUMERIC or LANG, the first that is set, begins with "ru").
CsvDialect DialectOfLocale();

extern const char* const kHelpText;

} // namespace grade
