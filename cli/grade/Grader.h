// The grading: the reference run once, then every submission, as many at once as the options
// allow, each run by the runner in its own process and graded as it ends. A run that cannot be
// started (no descriptors, no memory, no process to be had) is tried again a while; one that
// still cannot is the grader's failure, which ends the grading, never a work's grade.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/grade/Compare.h"
#include "cli/grade/Grade.h"
#include "cli/grade/Options.h"
#include "cli/grade/Process.h"
#include "cli/grade/Report.h"
#include "cli/grade/Submissions.h"

namespace grade {

struct Setup {
    const Options& options;
    std::string runner; // ruscript-run's path
    Children& children;
    bool items = false;       // a report shows each item of a work
    bool listing = false;     // a report, or --listing, wants each work's listing
    bool keepListing = false; // a report shows the listing's text
};

// The grader could not go on: its text says why.
class GradingFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the reference: its messages, its result and all its variables go to `expected`. What is
// wrong when it does not run to its end without a fault.
std::optional<std::string> RunReference(const Setup& setup, Expected& expected);

class Grader {
public:
    Grader(const Setup& setup, const Expected& expected, Report& report);
    // Grades and reports every submission (`listings`, when given, the files of their
    // listings); false when a report could not be written (the runs are stopped then). A stop
    // of the children ends it early too. Throws GradingFailure.
    bool GradeAll(const std::vector<Submission>& submissions,
                  const std::vector<std::string>& listings);
    Grade GradeOne(const Submission& submission, const std::string& listing = {});

private:
    const Setup& setup_;
    const Expected& expected_;
    Report& report_;
    CompareRule rule_;
};

} // namespace grade
