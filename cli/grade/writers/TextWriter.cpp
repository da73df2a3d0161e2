/*
 * Returns one line for each grade and a closing count, keeping nothing between calls.
 */
#include "cli/grade/writers/TextWriter.h"

#include "cli/grade/Shown.h"

namespace grade {

std::string TextWriter::Add(const Grade& grade) {
    return Shown(grade.file) + ": " + Shown(Verdict(grade)) + "\n";
}

std::string TextWriter::End(const ReportTotals& t) {
    // A stopped grading counts right works against those graded, not against the total found.
    if (t.stopped)
        return "проверка прервана: " + std::to_string(t.right) + " из " + std::to_string(t.graded) +
               " проверенных верно (всего работ " + std::to_string(t.total) + ")\n";
    return std::to_string(t.right) + " из " + std::to_string(t.total) + " верно\n";
}

} // namespace grade
