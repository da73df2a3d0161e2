// One format of report: a writer is told of the grading's start, of each work's grade, in the
// order the report gives them, and of its end, and answers each with the bytes to write (the
// report writes them, every write checked). A new format is one writer and one row of
// ReportFormats.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "cli/grade/Grade.h"
#include "cli/grade/Options.h"

namespace grade {

// How the grading ended: the works found, graded and right, and their scores' sum.
struct ReportTotals {
    uint64_t total = 0, graded = 0, right = 0;
    double score = 0;
    bool stopped = false; // by a signal or a failure, before every work was graded
};

// What a writer knows of the grading.
struct WriterSetup {
    const Options& options;
    CsvDialect dialect = CsvDialect::Rfc;
    std::string against; // the reference or the expected file, as given
    std::string file;    // where the report goes; "-" for standard output
};

class ReportWriter {
public:
    virtual ~ReportWriter() = default;
    virtual std::string Begin() { return {}; }
    virtual std::string Add(const Grade& grade) = 0;
    virtual std::string End(const ReportTotals& totals) = 0;
};

} // namespace grade
