/*
 * Keeps the grade of the one work in Add and writes a single JSON object in End, since that object
 * needs the whole grade. The combinator variant inherits Add and the stored grade and replaces End
 * alone. If no grade came before End, both write the same object for an interrupted check.
 */
#include "cli/grade/writers/CodeRunnerWriter.h"

#include <nlohmann/json.hpp>

#include "cli/grade/Shown.h"
#include "cli/grade/writers/ItemTexts.h"
#include "cli/grade/writers/Markup.h"

namespace grade {
namespace {

using Json = nlohmann::ordered_json;

// The indent of -1 keeps the object on one line, and invalid UTF-8 is replaced, where the default
// would throw.
std::string Dumped(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Used when grade_ is empty. The abort flag tells this zero from that of a work which was graded
// and scored nothing.
std::string Stopped() {
    Json json;
    json["fraction"] = 0;
    json["got"] = "проверка прервана";
    json["abort"] = true;
    return Dumped(json);
}

} // namespace

std::string CodeRunnerWriter::Add(const Grade& grade) {
    grade_ = grade;
    return {};
}

std::string CodeRunnerWriter::End(const ReportTotals&) {
    if (!grade_) return Stopped();
    const Grade& g = *grade_;
    Json json;
    json["fraction"] = ScoreValue(g.score);
    json["got"] = OutputLines(g, false);
    json["expected"] = OutputLines(g, true);
    // Set for an unreadable work alone: one that ran and failed, crashed or hit a limit is
    // reported through its score and texts.
    json["abort"] = g.status == Status::Unreadable;
    return Dumped(json);
}

std::string CodeRunnerCombinatorWriter::End(const ReportTotals&) {
    if (!grade_) return Stopped();
    const Grade& g = *grade_;
    // An array of arrays with the headings first. The rows below keep the same four columns, and a
    // side that is absent becomes an empty cell.
    Json rows = Json::array();
    rows.push_back({"iscorrect", "Что", "Ожидалось", "Получено"});
    for (const ItemOutcome& item : g.items.items)
        rows.push_back({item.same ? 1 : 0, ItemName(item),
                        item.expected ? Shown(*item.expected) : std::string(),
                        item.got ? Shown(*item.got) : std::string()});
    std::string epilogue;
    if (g.items.more > 0) epilogue += "<p>И ещё строк: " + std::to_string(g.items.more) + ".</p>";
    // Steps and time share one paragraph. Whichever comes first opens it, so time alone starts its
    // own, and the closing below is added if either is present.
    if (g.steps) epilogue += "<p>Шагов: " + std::to_string(*g.steps);
    if (g.timeMs)
        epilogue +=
            (g.steps ? ", время: " : "<p>Время: ") + MillisecondsText(*g.timeMs, ',') + " мс";
    if (g.steps || g.timeMs) epilogue += ".</p>";
    Json json;
    json["fraction"] = ScoreValue(g.score);
    json["testresults"] = rows;
    json["prologuehtml"] = "<p>" + Markup(Verdict(g)) + "</p>";
    json["epiloguehtml"] = epilogue;
    json["showdifferences"] = g.status != Status::Right;
    return Dumped(json);
}

} // namespace grade
