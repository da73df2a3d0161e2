// JUnit XML, as GitLab, Jenkins and GitHub's actions read it: <testsuites> with one
// <testsuite> for the grading and one <testcase> a work; a wrong work has a <failure> with its
// first difference, a work that faulted, ran out of time or steps, or could not be read or run
// an <error>; each case's <system-out> is its listing (Listing.h). The counts stand in the
// elements' start tags, so the cases are kept until the end.
#pragma once

#include <chrono>

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class JUnitWriter : public ReportWriter {
public:
    explicit JUnitWriter(const WriterSetup& setup);
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;

private:
    std::string against_;
    std::chrono::system_clock::time_point start_;
    std::string cases_;
    uint64_t tests_ = 0, failures_ = 0, errors_ = 0;
    double seconds_ = 0;
};

} // namespace grade
