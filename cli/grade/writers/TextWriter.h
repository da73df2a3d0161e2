// The lines for people: "FILE: VERDICT" a work, then the summary "N из M верно"; every text as
// Shown.h shows it, so that nothing a student wrote acts on the terminal.
#pragma once

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class TextWriter : public ReportWriter {
public:
    explicit TextWriter(const WriterSetup&) {}
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;
};

} // namespace grade
