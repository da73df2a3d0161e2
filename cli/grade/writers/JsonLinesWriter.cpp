/*
 * Writes each grade as one compact JSON object on its own line, returned at once, so the writer
 * keeps no state between calls. Values absent from a grade are still written, as null, which gives
 * each record the same top-level keys in the same order.
 */
#include "cli/grade/writers/JsonLinesWriter.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/grade/Shown.h"

namespace grade {
namespace {

using Json = nlohmann::ordered_json;

Json Text(const std::string& text) {
    return ValidUtf8(text);
}

template <typename T> Json Maybe(const std::optional<T>& value) {
    if (!value) return Json();
    if constexpr (std::is_same_v<T, std::string>)
        return Text(*value);
    else
        return Json(*value);
}

std::string Line(const Json& json) {
    // An indent of -1 keeps the object on one line; the replace handler substitutes U+FFFD for
    // invalid UTF-8, where the default handler would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace

std::string JsonLinesWriter::Add(const Grade& g) {
    Json record;
    const std::string shown = Shown(g.file);
    record["file"] = shown;
    record["fileBytes"] = shown == g.file ? Json() : Json(Hex(g.file));
    record["status"] = StatusName(g.status);
    record["score"] = ScoreValue(g.score);
    record["verdict"] = Text(Verdict(g));
    // Stays null when the grade has no difference; the first key assigned below turns it into an
    // object.
    Json difference;
    if (const auto& d = g.difference) {
        const bool message = d->what == Difference::What::Message;
        difference["what"] = WhatName(d->what);
        difference["index"] = message ? Json(d->index) : Json();
        difference["name"] = d->what == Difference::What::Variable ? Text(d->name) : Json();
        // Null marks a missing expected item, which keeps it distinct from an expected text that
        // is empty.
        difference["expected"] = d->missingExpected ? Json() : Text(d->expected);
        difference["got"] = Maybe(d->got);
        difference["line"] = Maybe(d->line);
    }
    record["difference"] = difference;
    Json fault;
    if (const auto& f = g.fault) {
        fault["code"] = Maybe(f->code);
        fault["runtimeError"] = Maybe(f->runtimeError);
        fault["line"] = f->line;
        fault["text"] = Text(f->text);
    }
    record["fault"] = fault;
    record["steps"] = Maybe(g.steps);
    record["timeMs"] = g.timeMs ? Json(Tenths(*g.timeMs)) : Json();
    record["sha256"] = Maybe(g.sha256);
    return Line(record);
}

std::string JsonLinesWriter::End(const ReportTotals& t) {
    Json summary;
    summary["total"] = t.total;
    summary["graded"] = t.graded;
    summary["right"] = t.right;
    // Rounds the sum to four decimals: 2.33333 becomes 23333.3, then 23333, then 2.3333.
    summary["score"] = std::round(t.score * 10000) / 10000;
    summary["stopped"] = t.stopped;
    Json line;
    line["summary"] = summary;
    return Line(line);
}

} // namespace grade
