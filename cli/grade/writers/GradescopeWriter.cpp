/*
 * Stores the grade in Add and writes one JSON object in End: the work's own score and verdict,
 * then a test for each item compared. The points are divided evenly among the items that had
 * something expected, and the tests are informative parts beside the score, not its source.
 */
#include "cli/grade/writers/GradescopeWriter.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/grade/Shown.h"
#include "cli/grade/writers/ItemTexts.h"

namespace grade {
namespace {

using Json = nlohmann::ordered_json;

// Four decimals, so a third of 10 points is written as 3.3333.
double Rounded(double points) {
    return std::round(points * 10000) / 10000;
}

} // namespace

std::string GradescopeWriter::Add(const Grade& grade) {
    grade_ = grade;
    return {};
}

std::string GradescopeWriter::End(const ReportTotals&) {
    Json results;
    if (!grade_) { // stopped before the work was graded
        results["score"] = 0;
        results["output"] = "проверка прервана";
        return results.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    const Grade& g = *grade_;
    results["score"] = Rounded(points_ * ScoreValue(g.score));
    // Milliseconds to seconds: 1234.56 becomes 1.2346.
    if (g.timeMs) results["execution_time"] = Rounded(*g.timeMs / 1000);
    results["output"] = Shown(Verdict(g));
    results["output_format"] = "text";
    // The share counts items with an expected text, listed or not. With 10 points, three such
    // items listed and one more beyond the list, counted is 4 and each is worth 2.5, so the listed
    // tests add up to 7.5 at most. When nothing is counted the share is 0, which avoids a division
    // by zero.
    size_t counted = 0;
    for (const ItemOutcome& item : g.items.items)
        if (item.expected) ++counted;
    counted += g.items.more; // beyond those listed, counted alike
    const double share = counted > 0 ? points_ / static_cast<double>(counted) : 0;
    Json tests = Json::array();
    for (size_t i = 0; i < g.items.items.size(); ++i) {
        const ItemOutcome& item = g.items.items[i];
        const double worth = item.expected ? share : 0;
        Json test;
        test["score"] = Rounded(item.same ? worth : 0);
        test["max_score"] = Rounded(worth);
        test["status"] = item.same ? "passed" : "failed";
        test["name"] = ItemName(item);
        test["number"] = std::to_string(i + 1);
        test["output"] = ItemSaying(item);
        test["visibility"] = "visible";
        tests.push_back(test);
    }
    // Extra messages may already be listed above as tests worth nothing; this one still follows
    // them, so that the points appear somewhere.
    if (counted == 0) { // nothing to compare: the work as one test
        Json test;
        test["score"] = results["score"];
        test["max_score"] = Rounded(points_);
        test["status"] = g.status == Status::Right ? "passed" : "failed";
        test["name"] = "Работа";
        test["output"] = Shown(Verdict(g));
        test["visibility"] = "visible";
        tests.push_back(test);
    }
    results["tests"] = tests;
    return results.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace grade
