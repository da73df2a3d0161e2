// One page for the class: a table with a row a work (its name, a link to its listing when
// --listing wrote one, its status, score, verdict, steps and time), then the summary. Every
// text escaped (Markup.h), the links relative to the page's own folder.
#pragma once

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class HtmlWriter : public ReportWriter {
public:
    explicit HtmlWriter(const WriterSetup& setup);
    std::string Begin() override;
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals& totals) override;

private:
    std::string against_;
    std::string folder_; // of the page, absolute; empty for standard output
};

} // namespace grade
