// The grading: the reference run once, then every submission, as many at once as the options
// allow, each run by the runner in its own process and graded as it ends.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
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
};

// Runs the reference: its messages, its result and all its variables go to `expected`. What is
// wrong when it does not run to its end without a fault.
std::optional<std::string> RunReference(const Setup& setup, Expected& expected);

class Grader {
public:
    Grader(const Setup& setup, const Expected& expected, Report& report);
    // Grades and reports every submission; false when a report could not be written (the runs
    // are stopped then). A stop of the children ends it early too.
    bool GradeAll(const std::vector<Submission>& submissions);
    Grade GradeOne(const Submission& submission);

private:
    const Setup& setup_;
    const Expected& expected_;
    Report& report_;
    CompareRule rule_;
    std::unordered_map<std::string, size_t> varIndex_; // of Expected::vars, by name
};

} // namespace grade
