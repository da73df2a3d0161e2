// Where the grades go, each as soon as it is known: a line for people ("FILE: верно"), a CSV
// record (RFC 4180) and a JSON line; then the summary. Every write is checked and flushed; after
// the first failure nothing more is written, and Failure() says what failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "cli/grade/Grade.h"
#include "cli/grade/Options.h"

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

class Report {
public:
    // Opens the files that the options name; what failed, when one cannot be opened.
    std::optional<std::string> Open(const Options& options);
    bool Start(); // the CSV header
    bool Add(const Grade& grade);
    bool Summary(uint64_t total, bool stopped);
    bool Close();
    std::string Failure() const;
    uint64_t Right() const { return right_; }
    uint64_t Graded() const { return graded_; }

private:
    std::mutex mutex_;
    Output lines_, csv_, json_;
    uint64_t right_ = 0, graded_ = 0;
    bool failed_ = false;
};

// One CSV record: each field that holds a comma, a quote, CR or LF in quotes, quotes doubled,
// CR LF at its end.
std::string CsvRecord(const std::vector<std::string>& fields);

} // namespace grade
