/*
 * Finds the line where a breakpoint can stand by searching the check's statement spans for the
 * first one that starts at or after the line asked for; a result handed in is used as it is,
 * otherwise the text is checked on the spot.
 */
#include "app/editor/BreakpointPlace.h"

#include <QTextBlock>
#include <algorithm>

#include "app/vcl/TMemo.h"
#include "interpreter/Check.h"

namespace app {
namespace {

BreakpointPlace Place(const vcl::TMemo& memo, const ruscript::CheckResult& result, int line) {
    const auto& statements = result.Statements;
    const int32_t lineStart =
        memo.PositionOf(memo.document()->findBlockByNumber(line - 1).position());
    const auto next = std::lower_bound(
        statements.begin(), statements.end(), lineStart,
        [](const ruscript::StatementSpan& span, int32_t start) { return span.Start < start; });
    if (next == statements.end())
        return {0, QStringLiteral("Точка останова не поставлена: начиная со строки %1 нет ни "
                                  "одного оператора")
                       .arg(line)};
    // Start is a position of the checked text, so IndexOf turns it into the document's own before
    // the block is looked up.
    const int place = memo.document()->findBlock(memo.IndexOf(next->Start)).blockNumber() + 1;
    if (place == line) return {line, {}};
    return {place, QStringLiteral("Точка останова — на строке %1: на строке %2 не начинается ни "
                                  "один оператор")
                       .arg(place)
                       .arg(line)};
}

} // namespace

BreakpointPlace PlaceBreakpoint(const vcl::TMemo& memo, const ruscript::CheckResult* known,
                                int line) {
    if (known) return Place(memo, *known, line);
    try {
        return Place(memo, ruscript::CheckText(memo.Text().View()), line);
    } catch (const std::exception&) { // a character with no CP1251 byte, the memory
        return {line, {}};
    }
}

} // namespace app
