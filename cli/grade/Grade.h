// One submission's grade, as the reports give it.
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
    std::optional<double> timeMs;         // the run's processor time, when it ran
    std::optional<std::string> sha256;    // when the file could be read
    std::string why;                      // for Unreadable and Crash
    bool partial = false;                 // the score is a share (--partial)
    ItemLog items;                        // each item compared, when a report shows them
    std::string listing;                  // the listing's text, when a report shows it
    std::string listingFile;              // where the listing was written, when it was
};

// The status as the CSV and JSON records give it: right, wrong, fault, time, steps,
// unreadable, crash.
const char* StatusName(Status status);

// What a difference is about, as the CSV and JSON records give it: message, result, variable.
const char* WhatName(Difference::What what);

// The grade in words, as its line gives it after "FILE: "; a partial score with `point` for
// its decimal point, as the report's numbers have it.
std::string Verdict(const Grade& grade, char point = '.');

// "сообщение 3: ожидалось '6', получено '5'" and the like.
std::string DifferenceText(const Difference& difference);

// A score as a decimal with at most four places (0.8, 0.3333, 1), "," for the point when asked.
// A score below 1 is never shown as 1.
std::string ScoreText(double score, char point = '.');
// The same as a number: what ScoreText shows.
double ScoreValue(double score);

// Milliseconds to a tenth (12.3), "," for the point when asked.
std::string MillisecondsText(double ms, char point = '.');
double Tenths(double ms);

} // namespace grade
