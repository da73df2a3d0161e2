// The formats of report, one row each: its name for --format, what it needs of the grading and
// the writer that makes it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cli/grade/writers/ReportWriter.h"

namespace grade {

struct ReportFormat {
    std::string_view name;
    bool oneWork = false; // its file is about one submission (a platform grades one at a time)
    bool points = false;  // it reads --points
    bool items = false;   // it shows each message, the result and each variable compared
    bool listing = false; // it holds each work's listing
    bool append = false;  // its file is added to, as GitHub's $GITHUB_OUTPUT wants
    std::unique_ptr<ReportWriter> (*make)(const WriterSetup& setup) = nullptr;
};

std::span<const ReportFormat> Formats();
const ReportFormat* FindFormat(std::string_view name);
// "text, csv, ... или html", for a usage error.
std::string FormatNames();

} // namespace grade
