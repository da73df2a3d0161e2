/*
 * Turns each grade into one JSON test and holds them all until the end, when the whole result goes
 * out as a single base64 line. Add therefore returns no text; besides storing the test it sets two
 * flags, which End turns into the overall status.
 */
#include "cli/grade/writers/ClassroomWriter.h"

#include <cmath>

#include "cli/grade/Shown.h"

namespace grade {
namespace {

using Json = nlohmann::ordered_json;

// A crash is the one error; a fault, a time or step limit and an unreadable work all count as
// fail.
const char* TestStatus(Status status) {
    switch (status) {
    case Status::Right: return "pass";
    case Status::Crash: return "error";
    default: return "fail";
    }
}

// The line of the work where it went wrong, 0 when none.
int64_t LineOf(const Grade& g) {
    // A fault's line comes first, except for a work judged Wrong, where the line of the difference
    // is what matters.
    if (g.fault && g.status != Status::Wrong) return g.fault->line;
    if (g.difference && g.difference->line) return *g.difference->line;
    return 0;
}

} // namespace

// Every three bytes become four characters of six bits, and a short last group is filled up with
// '='. "Ma" gives the chunk 0x4D6100, the indices 19, 22 and 4, and so "TWE=".
std::string Base64(std::string_view bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and
        // spoil the other bits of the chunk.
        uint32_t chunk = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left > 1) chunk |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += left > 1 ? alphabet[(chunk >> 6) & 63] : '=';
        out += left > 2 ? alphabet[chunk & 63] : '=';
    }
    return out;
}

std::string ClassroomWriter::Add(const Grade& g) {
    const char* status = TestStatus(g.status);
    failed_ = failed_ || g.status != Status::Right;
    errors_ = errors_ || g.status == Status::Crash;
    Json test;
    test["name"] = Shown(g.file);
    test["status"] = status;
    // A right work has a JSON null here, not an empty string.
    test["message"] = g.status == Status::Right ? Json() : Json(Shown(Verdict(g)));
    test["test_code"] = "";
    test["filename"] = Shown(g.file);
    test["line_no"] = LineOf(g);
    test["duration"] = g.timeMs ? std::lround(*g.timeMs) : 0;
    // Rounded to four decimals: 10 points times a third is written as 3.3333.
    test["score"] = std::round(points_ * ScoreValue(g.score) * 10000) / 10000;
    tests_.push_back(test);
    return {};
}

std::string ClassroomWriter::End(const ReportTotals& totals) {
    Json result;
    result["version"] = 1;
    // Error outranks fail, and a stopped run is an error even if all works graded so far were
    // right.
    result["status"] = errors_ || totals.stopped ? "error" : failed_ ? "fail" : "pass";
    result["max_score"] = std::round(points_ * static_cast<double>(tests_.size()) * 10000) / 10000;
    result["tests"] = tests_;
    // dump would throw on invalid UTF-8 by default; with `replace` the bad bytes become U+FFFD and
    // the report is still written.
    return "result=" + Base64(result.dump(-1, ' ', false, Json::error_handler_t::replace)) + "\n";
}

} // namespace grade
