// The CSV table: a header, then one record a work (no summary record, so that a spreadsheet's
// sums and averages over its columns count the works alone). RFC 4180 (commas, decimal points)
// or the Russian dialect (UTF-8 with its mark, semicolons, decimal commas), CR LF after each
// record. Every text is shown as Shown.h shows it, and a cell that begins with =, +, -, @, TAB
// or CR gets a ' before it, so that no spreadsheet takes it for a formula (OWASP's rule).
#pragma once

#include <string_view>
#include <vector>

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

class CsvWriter : public ReportWriter {
public:
    explicit CsvWriter(const WriterSetup& setup);
    std::string Begin() override;
    std::string Add(const Grade& grade) override;
    std::string End(const ReportTotals&) override { return {}; }

private:
    bool russian_;
};

// One record: each field that holds the separator, a quote, CR or LF in quotes, quotes
// doubled, CR LF at its end.
std::string CsvRecord(const std::vector<std::string>& fields, char separator = ',');

// A text as a cell: shown, and defused when a spreadsheet would read it as a formula.
std::string CsvText(std::string_view text);

} // namespace grade
