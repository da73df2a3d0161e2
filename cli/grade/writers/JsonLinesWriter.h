// JSON lines: one object a work, then one summary object {"summary": {...}}; the works' file
// names escaped as the lines show them (Shown.h), with "fileBytes" (hex) for a name shown
// otherwise than its bytes, so that every line is valid UTF-8.
#pragma once

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class JsonLinesWriter : public ReportWriter {
public:
    explicit JsonLinesWriter(const WriterSetup&) {}
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;
};

} // namespace grade
