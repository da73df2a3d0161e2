// Gradescope's results.json for one work: the score (--points times the work's score), the
// verdict as the output, the run's time in seconds, and a test for each message, the result
// and each variable compared, each worth its share of the points (a message too many: a test
// worth nothing). The score stands above the tests' sum, as the format allows: without
// --partial a work that is not right scores nothing, whatever its tests.
#pragma once

#include <optional>

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class GradescopeWriter : public ReportWriter {
public:
    explicit GradescopeWriter(const WriterSetup& setup) : points_(setup.options.points) {}
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;

private:
    double points_;
    std::optional<Grade> grade_;
};

} // namespace grade
