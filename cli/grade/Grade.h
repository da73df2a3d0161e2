// One submission's grade, as the report gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/grade/Compare.h"
#include "cli/grade/RunReader.h"

namespace grade {

enum class Status { Right, Wrong, Fault, Time, Steps, Unreadable, Crash };

struct Grade {
    std::string file;
    Status status = Status::Right;
    double score = 0;
    std::optional<Difference> difference; // the first, whatever the status
    std::optional<RunFaultInfo> fault;    // the run's, for Fault, Time and Steps
    std::optional<uint64_t> steps;        // when the run reported them
    std::optional<double> timeMs;         // when it ran
    std::optional<std::string> sha256;    // when the file could be read
    std::string why;                      // for Unreadable and Crash
    bool partial = false;                 // the score is a share (--partial)
};

// The status as the CSV and JSON records give it: right, wrong, fault, time, steps,
// unreadable, crash.
const char* StatusName(Status status);

// The grade in words, as its line gives it after "FILE: ".
std::string Verdict(const Grade& grade);

// "сообщение 3: ожидалось '6', получено '5'" and the like.
std::string DifferenceText(const Difference& difference);

} // namespace grade
