// Where the grades go: each report asked for (a writer of ReportFormats.h and its file), and
// the lines for people unless a report takes their place. Records go out in the order of the
// works' names whatever order the runs end in (those that end early wait for the ones before
// them), or as they end with --as-they-finish; then the summary. Every write is checked and
// flushed; after the first failure nothing more is written, and Failure() says what failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/grade/Grade.h"
#include "cli/grade/Options.h"
#include "cli/grade/ReportFormats.h"

namespace grade {

// A stream written to: standard output or error, or a file of ours, closed at the end.
class Output {
public:
    Output() = default;
    Output(std::FILE* file, std::string name, bool owned)
        : file_(file), name_(std::move(name)), owned_(owned) {}
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    Output(Output&& other) noexcept;
    Output& operator=(Output&& other) noexcept;

    explicit operator bool() const { return file_ != nullptr; }
    // The bytes, flushed; false, and Failure() set, when they could not be written.
    bool Write(std::string_view bytes);
    bool Close(); // a file of ours: its last bytes may fail only here
    const std::string& Failure() const { return failure_; }

private:
    void Failed(int error);
    std::FILE* file_ = nullptr;
    std::string name_;
    bool owned_ = false;
    std::string failure_;
};

// Standard output or error, for a message of the grader's own.
bool WriteStandard(std::FILE* stream, std::string_view bytes, std::string* failure = nullptr);

// The reports that the options ask for, the lines for people among them unless a report of
// "text" is asked for: the lines go to standard output, or to standard error when a report
// takes standard output.
std::vector<ReportRequest> ReportsOf(const Options& options);

class Report {
public:
    // Opens the files of the reports; what failed, when one cannot be opened.
    std::optional<std::string> Open(const Options& options, const std::string& against,
                                    uint64_t total);
    bool Start();
    // The grade of the work with this index in the order of names.
    bool Add(size_t index, Grade grade);
    // What waits for the works before it (which a stop left ungraded), then the summary.
    bool Summary(bool stopped);
    bool Close();
    std::string Failure() const;
    uint64_t Right() const { return totals_.right; }
    uint64_t Graded() const { return totals_.graded; }

private:
    struct Written {
        std::unique_ptr<ReportWriter> writer;
        Output out;
    };
    bool Write(const Grade& grade);
    bool Each(const std::function<std::string(ReportWriter&)>& bytes);

    std::mutex mutex_;
    std::vector<Written> reports_;
    bool inOrder_ = true;
    size_t next_ = 0;               // the index of the next work to write, in order
    std::map<size_t, Grade> early_; // graded before their turn
    ReportTotals totals_;
    bool failed_ = false;
};

} // namespace grade
