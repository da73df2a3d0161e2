/*
 * Writes each finished grade to all the reports asked for, in the order of the works or as the
 * grades come. Open must come first, then Start, Add for each grade, Summary and Close; from Start
 * on, a mutex lets the grades arrive from several threads. A writer turns a grade into bytes, and
 * Output puts them into its stream and remembers its first failure. One failed report stops the
 * whole set, so later grades are refused.
 */
#include "cli/grade/Report.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <utility>

#include "cli/grade/Fd.h"
#include "cli/grade/Shown.h"
#include "rtl/TextFile.h"

namespace grade {
namespace {

// Whether a file ends in the middle of a line: what is added to it then starts a line of its
// own, or a step that wrote "name=value" without its line's end would swallow it.
bool EndsMidLine(const std::string& name) {
    // Opened without blocking, so that a named pipe cannot hold up the grader; the test for a
    // regular file then rules it out. In a file of 10 bytes the byte at offset 9 is looked at; a
    // missing or empty file does not end mid-line.
    const Fd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    char last = '\n';
    return fd.open() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_size > 0 && ::pread(fd.get(), &last, 1, info.st_size - 1) == 1 && last != '\n';
}

// "-": standard output; else the file, made anew (or added to).
std::optional<std::string> OpenOutput(const std::string& name, bool append, Output& out) {
    if (name == "-") {
        out = Output(stdout, "стандартный вывод", false);
        return std::nullopt;
    }
    const bool midLine = append && EndsMidLine(name);
    // With "w" an existing file is emptied already here. The "e" closes the descriptor on exec, so
    // that a process started later does not inherit it.
    std::FILE* file = std::fopen(name.c_str(), append ? "ae" : "we");
    if (!file) return "не удалось открыть " + Shown(name) + ": " + rtl::FileErrorCause(errno);
    out = Output(file, Shown(name), true);
    if (midLine && !out.Write("\n")) return out.Failure();
    return std::nullopt;
}

} // namespace

Output::~Output() {
    if (owned_ && file_) std::fclose(file_);
}

// The stream is taken away from the other, whose destructor would otherwise close it under its new
// owner.
Output::Output(Output&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)),
      owned_(other.owned_), failure_(std::move(other.failure_)) {}

Output& Output::operator=(Output&& other) noexcept {
    if (this != &other) {
        // Nothing else holds the old stream once it is replaced, so it is closed first.
        if (owned_ && file_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        name_ = std::move(other.name_);
        owned_ = other.owned_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool Output::Write(std::string_view bytes) {
    // A failure is final: every later write is refused. With neither a stream nor a failure the
    // bytes are dropped and the call succeeds.
    if (!file_ || !failure_.empty()) return failure_.empty();
    if (bytes.empty()) return true;
    // Cleared so that a failure that sets no errno is not blamed on a stale one; Failed reports 0
    // as EIO.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0 || std::ferror(file_)) {
        Failed(errno);
        return false;
    }
    return true;
}

bool Output::Close() {
    if (!owned_ || !file_) return failure_.empty();
    errno = 0;
    // The pointer is cleared whatever fclose gives: a stream may not be touched after it, even
    // when it failed.
    const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
    if (!closed && failure_.empty()) Failed(errno);
    return failure_.empty();
}

void Output::Failed(int error) {
    failure_ = "не удалось записать " + name_ + ": " + rtl::FileErrorCause(error ? error : EIO);
}

bool WriteStandard(std::FILE* stream, std::string_view bytes, std::string* failure) {
    Output out(stream, stream == stdout ? "стандартный вывод" : "стандартный вывод ошибок", false);
    const bool written = out.Write(bytes);
    if (!written && failure) *failure = out.Failure();
    return written;
}

std::vector<ReportRequest> ReportsOf(const Options& options) {
    std::vector<ReportRequest> reports;
    bool text = false, onStdout = false;
    for (const ReportRequest& report : options.reports) {
        text = text || report.format == "text";
        onStdout = onStdout || report.file == "-";
    }
    // With csv sent to "-" the lines for people go to standard error; with csv sent to a file they
    // go to standard output.
    if (!text) reports.push_back({"text", onStdout ? "" : "-"}); // "": standard error
    reports.insert(reports.end(), options.reports.begin(), options.reports.end());
    return reports;
}

std::optional<std::string> Report::Open(const Options& options, const std::string& against,
                                        uint64_t total) {
    inOrder_ = !options.asTheyFinish;
    totals_.total = total;
    const CsvDialect dialect = options.csvDialect.value_or(DialectOfLocale());
    for (const ReportRequest& request : ReportsOf(options)) {
        // The name must already be known to be in the table: FindFormat gives null for any other,
        // and its result is used at once.
        const ReportFormat& format = *FindFormat(request.format);
        Written report;
        if (request.file.empty())
            report.out = Output(stderr, "стандартный вывод ошибок", false);
        else if (auto problem = OpenOutput(request.file, format.append, report.out))
            return problem;
        report.writer = format.make({options, dialect, against, request.file});
        reports_.push_back(std::move(report));
    }
    return std::nullopt;
}

bool Report::Each(const std::function<std::string(ReportWriter&)>& bytes) {
    // Called with the mutex held. The first failure ends the round, so the reports after it do not
    // get this piece.
    for (Written& report : reports_)
        if (!report.out.Write(bytes(*report.writer))) {
            failed_ = true;
            return false;
        }
    return true;
}

bool Report::Start() {
    std::lock_guard lock(mutex_);
    return !failed_ && Each([](ReportWriter& writer) { return writer.Begin(); });
}

bool Report::Write(const Grade& grade) {
    ++totals_.graded;
    if (grade.status == Status::Right) ++totals_.right;
    totals_.score += ScoreValue(grade.score);
    return Each([&](ReportWriter& writer) { return writer.Add(grade); });
}

bool Report::Add(size_t index, Grade grade) {
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    if (!inOrder_) return Write(grade);
    // Works ending in the order 2, 0, 1: 2 waits; 0 is written and next_ becomes 1; then 1 is
    // written, and the loop below finds 2 at the front of the map and writes it too. True for a
    // grade that waits means only that nothing has failed so far.
    if (index != next_) {
        early_.emplace(index, std::move(grade));
        return true;
    }
    if (!Write(grade)) return false;
    ++next_;
    for (auto it = early_.begin(); it != early_.end() && it->first == next_;
         it = early_.erase(it)) {
        if (!Write(it->second)) return false;
        ++next_;
    }
    return true;
}

bool Report::Summary(bool stopped) {
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    // The map keeps them in the order of the works, so only gaps remain. next_ is not moved, so no
    // grade may be added after this.
    for (auto& [index, grade] : early_) // their turn never came: the works before were stopped
        if (!Write(grade)) return false;
    early_.clear();
    totals_.stopped = stopped;
    return Each([&](ReportWriter& writer) { return writer.End(totals_); });
}

bool Report::Close() {
    std::lock_guard lock(mutex_);
    // Close stands first in the condition below, so that every report is closed even after one has
    // failed.
    bool closed = true;
    for (Written& report : reports_)
        closed = report.out.Close() && closed;
    failed_ = failed_ || !closed;
    return !failed_;
}

std::string Report::Failure() const {
    for (const Written& report : reports_)
        if (!report.out.Failure().empty()) return report.out.Failure();
    return {};
}

} // namespace grade
