/*
 * Keeps the table of report formats and looks them up by name. The rest of the grading learns from
 * a row what a format needs, and makes its writer through the row's function pointer. The flags in
 * a row are matched to the fields of ReportFormat by position alone, so two swapped ones would
 * still compile. A new row is found and named in usage errors without further changes.
 */
#include "cli/grade/ReportFormats.h"

#include <array>

#include "cli/grade/writers/ClassroomWriter.h"
#include "cli/grade/writers/CodeRunnerWriter.h"
#include "cli/grade/writers/CsvWriter.h"
#include "cli/grade/writers/GradescopeWriter.h"
#include "cli/grade/writers/HtmlWriter.h"
#include "cli/grade/writers/JUnitWriter.h"
#include "cli/grade/writers/JsonLinesWriter.h"
#include "cli/grade/writers/TextWriter.h"

namespace grade {
namespace {

// Gives every writer class a function of the same type, so that its address fits the table.
template <class Writer> std::unique_ptr<ReportWriter> Make(const WriterSetup& setup) {
    return std::make_unique<Writer>(setup);
}

//    name                     one work points items  listing append
const std::array kFormats = {
    ReportFormat{"text", false, false, false, false, false, Make<TextWriter>},
    ReportFormat{"csv", false, false, false, false, false, Make<CsvWriter>},
    ReportFormat{"json", false, false, false, false, false, Make<JsonLinesWriter>},
    ReportFormat{"junit", false, false, true, true, false, Make<JUnitWriter>},
    ReportFormat{"gradescope", true, true, true, false, false, Make<GradescopeWriter>},
    ReportFormat{"classroom", false, true, false, false, true, Make<ClassroomWriter>},
    ReportFormat{"coderunner", true, false, true, false, false, Make<CodeRunnerWriter>},
    ReportFormat{"coderunner-combinator", true, false, true, false, false,
                 Make<CodeRunnerCombinatorWriter>},
    ReportFormat{"html", false, false, false, false, false, Make<HtmlWriter>},
};

} // namespace

std::span<const ReportFormat> Formats() {
    return kFormats;
}

// The name must match exactly, case included. The pointer is into the constant table and stays
// valid; null means no such format.
const ReportFormat* FindFormat(std::string_view name) {
    for (const ReportFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}

std::string FormatNames() {
    std::string names;
    for (size_t i = 0; i < kFormats.size(); ++i) {
        // The last name is joined by "или" and the others by commas: of three names a, b, c it
        // makes "a, b или c".
        if (i > 0) names += i + 1 == kFormats.size() ? " или " : ", ";
        names += kFormats[i].name;
    }
    return names;
}

} // namespace grade
