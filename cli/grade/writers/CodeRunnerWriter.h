// Moodle CodeRunner's template graders, for one work. A per-test template grader prints
// {"fraction", "got", "expected", "abort"} (abort: the work could not be run at all); a
// combinator template grader prints {"fraction", "testresults", "prologuehtml",
// "epiloguehtml", "showdifferences"}, its table a row for each message, the result and each
// variable compared, headed by "iscorrect", which CodeRunner shows as a tick or a cross.
#pragma once

#include <optional>

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class CodeRunnerWriter : public ReportWriter {
public:
    explicit CodeRunnerWriter(const WriterSetup&) {}
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;

protected:
    std::optional<Grade> grade_;
};

class CodeRunnerCombinatorWriter : public CodeRunnerWriter {
public:
    using CodeRunnerWriter::CodeRunnerWriter;
    std::string End(const ReportTotals& totals) override;
};

} // namespace grade
