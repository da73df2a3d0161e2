/*
 * Builds one JUnit XML document in memory. Add turns each grade into a testcase appended to
 * cases_, raises the counters and returns an empty string; End wraps the collected cases in the
 * two outer elements and returns the whole text. The report therefore gets nothing before End, and
 * its counts come from the writer's own counters, not from ReportTotals.
 */
#include "cli/grade/writers/JUnitWriter.h"

#include <climits>
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "cli/grade/writers/Markup.h"

namespace grade {
namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// ISO 8601 in local time, without a zone, as the schema's timestamp is written.
std::string Timestamp(std::chrono::system_clock::time_point at) {
    const std::time_t time = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string Hostname() {
    // The buffer starts zeroed and gethostname is given one byte less, so the name stays
    // terminated even if it is cut short.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// The value goes in unchanged, so text that may hold markup or quotes must pass through Markup
// first.
std::string Attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + std::string(value) + "\"";
}

std::string Counts(uint64_t tests, uint64_t failures, uint64_t errors, double seconds) {
    return Attribute("tests", std::to_string(tests)) +
           Attribute("failures", std::to_string(failures)) +
           Attribute("errors", std::to_string(errors)) + Attribute("time", Seconds(seconds));
}

} // namespace

JUnitWriter::JUnitWriter(const WriterSetup& setup)
    : against_(setup.against), start_(std::chrono::system_clock::now()) {}

std::string JUnitWriter::Add(const Grade& g) {
    ++tests_;
    // Milliseconds become seconds, so 1500 is written as "1.500"; a work with no time counts as 0
    // in its case and in the sum.
    const double seconds = g.timeMs ? *g.timeMs / 1000 : 0;
    seconds_ += seconds;
    cases_ += "    <testcase" + Attribute("name", Markup(g.file)) +
              Attribute("classname", Markup(against_)) + Attribute("time", Seconds(seconds)) +
              ">\n";
    const std::string verdict = Markup(Verdict(g));
    if (g.status == Status::Wrong) {
        ++failures_;
        const std::string difference = g.difference ? Markup(DifferenceText(*g.difference)) : "";
        cases_ += "      <failure" + Attribute("message", verdict) + Attribute("type", "wrong") +
                  ">" + difference + "</failure>\n";
    } else if (g.status != Status::Right) {
        // Every status other than Right and Wrong lands here, so a case holds at most one failure
        // or error.
        ++errors_;
        cases_ += "      <error" + Attribute("message", verdict) +
                  Attribute("type", StatusName(g.status)) + ">" + verdict + "</error>\n";
    }
    // Escaped only replaces markup characters; it relies on the listing being in its shown form
    // already.
    if (!g.listing.empty()) cases_ += "      <system-out>" + Escaped(g.listing) + "</system-out>\n";
    cases_ += "    </testcase>\n";
    return {};
}

std::string JUnitWriter::End(const ReportTotals&) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" +
           Attribute("name", "ruscript-grade") + Counts(tests_, failures_, errors_, seconds_) +
           ">\n  <testsuite" + Attribute("name", Markup(against_)) +
           Counts(tests_, failures_, errors_, seconds_) + Attribute("skipped", "0") +
           Attribute("timestamp", Timestamp(start_)) + Attribute("hostname", Markup(Hostname())) +
           ">\n" + cases_ + "  </testsuite>\n</testsuites>\n";
}

} // namespace grade
