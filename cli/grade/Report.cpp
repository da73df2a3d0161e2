/*
 * Turns each Grade into a line for people, a CSV record and a JSON line, and writes each through
 * an Output that remembers its first failure. A Report is used in the order Open, Start, Add for
 * each grade, Summary, Close. One mutex guards the counts and the streams from Start to Close, so
 * the three forms of one grade are written together. Once failed_ is set, Add and Summary return
 * false without writing.
 */
#include "cli/grade/Report.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "rtl/TextFile.h"

namespace grade {
namespace {

using Json = nlohmann::ordered_json;

// The shortest digits that read back as the same double, whatever the locale: 0.5 gives "0.5", not
// "0,5", which would need quotes in CSV. The longest such text of a double takes 24 characters, so
// 32 are enough.
std::string Number(double value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

// Milliseconds to one decimal: 12.34 becomes 123.4, rounds to 123 and gives 12.3.
double Tenths(double ms) {
    return std::round(ms * 10) / 10;
}

// With no default case, a compiler can warn when a new kind of difference has no name here.
const char* WhatName(Difference::What what) {
    switch (what) {
    case Difference::What::Message: return "message";
    case Difference::What::Result: return "result";
    case Difference::What::Variable: return "variable";
    }
    return "";
}

// An absent value gives an empty field. The choice is made at compile time because std::to_string
// does not accept a string.
template <typename T> std::string Field(const std::optional<T>& value) {
    if (!value) return {};
    if constexpr (std::is_same_v<T, std::string>)
        return *value;
    else
        return std::to_string(*value);
}

// The 17 values stand in the order of kCsvHeader. Nothing checks this, so a column is added to
// both at the same place. An absent text and an empty one look alike here; the JSON record tells
// them apart with null.
std::vector<std::string> CsvFields(const Grade& g) {
    const Difference* d = g.difference ? &*g.difference : nullptr;
    const RunFaultInfo* f = g.fault ? &*g.fault : nullptr;
    const bool message = d && d->what == Difference::What::Message;
    return {
        g.file,
        StatusName(g.status),
        Number(g.score),
        Verdict(g),
        d ? WhatName(d->what) : "",
        message ? std::to_string(d->index) : "",
        d ? d->name : "",
        d && !d->missingExpected ? d->expected : "",
        d ? Field(d->got) : "",
        d ? Field(d->line) : "",
        f ? Field(f->code) : "",
        f ? Field(f->runtimeError) : "",
        f ? std::to_string(f->line) : "",
        f ? f->text : "",
        Field(g.steps),
        g.timeMs ? Number(Tenths(*g.timeMs)) : "",
        Field(g.sha256),
    };
}

const std::vector<std::string> kCsvHeader = {
    "file",       "status",     "score", "verdict",  "difference", "index",
    "name",       "expected",   "got",   "got_line", "fault_code", "fault_runtime_error",
    "fault_line", "fault_text", "steps", "time_ms",  "sha256"};

template <typename T> Json Maybe(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

// ordered_json keeps the keys in the order they are set, so moving a line here changes the output.
Json JsonRecord(const Grade& g) {
    Json record;
    record["file"] = g.file;
    record["status"] = StatusName(g.status);
    record["score"] = g.score;
    record["verdict"] = Verdict(g);
    // Null until the first member is set, which makes it an object; a grade with no difference is
    // thus written as "difference": null. The fault below works the same way.
    Json difference;
    if (const auto& d = g.difference) {
        const bool message = d->what == Difference::What::Message;
        difference["what"] = WhatName(d->what);
        difference["index"] = message ? Json(d->index) : Json();
        difference["name"] = d->what == Difference::What::Variable ? Json(d->name) : Json();
        difference["expected"] = d->missingExpected ? Json() : Json(d->expected);
        difference["got"] = Maybe(d->got);
        difference["line"] = Maybe(d->line);
    }
    record["difference"] = difference;
    Json fault;
    if (const auto& f = g.fault) {
        fault["code"] = Maybe(f->code);
        fault["runtimeError"] = Maybe(f->runtimeError);
        fault["line"] = f->line;
        fault["text"] = f->text;
    }
    record["fault"] = fault;
    record["steps"] = Maybe(g.steps);
    record["timeMs"] = g.timeMs ? Json(Tenths(*g.timeMs)) : Json();
    record["sha256"] = Maybe(g.sha256);
    return record;
}

// "-": standard output; else the file, made anew.
std::optional<std::string> OpenOutput(const std::string& name, Output& out) {
    // The Output stays without a file, and its Write then succeeds and does nothing.
    if (name.empty()) return std::nullopt;
    if (name == "-") {
        out = Output(stdout, "стандартный вывод", false);
        return std::nullopt;
    }
    // "w" empties an existing file; "e" closes the descriptor on exec, so that the runner
    // processes do not inherit it.
    std::FILE* file = std::fopen(name.c_str(), "we");
    if (!file) return "не удалось открыть " + name + ": " + rtl::FileErrorCause(errno);
    out = Output(file, name, true);
    return std::nullopt;
}

} // namespace

Output::~Output() {
    if (owned_ && file_) std::fclose(file_);
}

// The source is left with no file, so its destructor cannot close the stream that moved here.
Output::Output(Output&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)),
      owned_(other.owned_), failure_(std::move(other.failure_)) {}

Output& Output::operator=(Output&& other) noexcept {
    if (this != &other) {
        if (owned_ && file_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        name_ = std::move(other.name_);
        owned_ = other.owned_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool Output::Write(std::string_view bytes) {
    // With no file and no failure this counts as written, so callers need not ask whether a report
    // was wanted. After a failure nothing more is tried.
    if (!file_ || !failure_.empty()) return failure_.empty();
    // Cleared so that an error left by an earlier call is not reported as the cause; Failed turns
    // a remaining 0 into EIO.
    errno = 0;
    // The flush makes a full disk show at this record rather than at some later one, and lets a
    // reader follow the file as it grows.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0 || std::ferror(file_)) {
        Failed(errno);
        return false;
    }
    return true;
}

// A standard stream is left open; the answer is then whether its earlier writes succeeded.
bool Output::Close() {
    if (!owned_ || !file_) return failure_.empty();
    errno = 0;
    // file_ is cleared first because fclose ends the stream even when it fails, and the destructor
    // must not close it again.
    const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
    if (!closed && failure_.empty()) Failed(errno);
    return failure_.empty();
}

void Output::Failed(int error) {
    failure_ = "не удалось записать " + name_ + ": " + rtl::FileErrorCause(error ? error : EIO);
}

// The temporary Output does not own the stream, so the stream stays open when it goes.
bool WriteStandard(std::FILE* stream, std::string_view bytes, std::string* failure) {
    Output out(stream, stream == stdout ? "стандартный вывод" : "стандартный вывод ошибок", false);
    const bool written = out.Write(bytes);
    if (!written && failure) *failure = out.Failure();
    return written;
}

// For example, the fields a and say "hi" become a,"say ""hi""" and CR LF. No fields at all give
// just CR LF.
std::string CsvRecord(const std::vector<std::string>& fields) {
    std::string record;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) record += ',';
        const std::string& field = fields[i];
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            record += field;
            continue;
        }
        record += '"';
        for (char ch : field) {
            if (ch == '"') record += '"';
            record += ch;
        }
        record += '"';
    }
    return record + "\r\n";
}

std::optional<std::string> Report::Open(const Options& options) {
    // When either table goes to standard output, the lines for people move to standard error, so
    // that a program reading the table meets nothing else.
    const bool tableOnStdout = options.csv == "-" || options.json == "-";
    lines_ = tableOnStdout ? Output(stderr, "стандартный вывод ошибок", false)
                           : Output(stdout, "стандартный вывод", false);
    if (auto problem = OpenOutput(options.csv, csv_)) return problem;
    return OpenOutput(options.json, json_);
}

bool Report::Start() {
    std::lock_guard lock(mutex_);
    // Without a CSV file the write succeeds, so this also puts failed_ to false for the run.
    failed_ = !csv_.Write(CsvRecord(kCsvHeader));
    return !failed_;
}

bool Report::Add(const Grade& grade) {
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    // Counted before the writing, so the counts include a grade whose record then fails.
    ++graded_;
    if (grade.status == Status::Right) ++right_;
    // The first write that fails skips the ones after it. In the JSON, -1 keeps the record on one
    // line, and bytes that are not UTF-8 are replaced, where the default handler would throw.
    const bool written =
        lines_.Write(grade.file + ": " + Verdict(grade) + "\n") &&
        (!csv_ || csv_.Write(CsvRecord(CsvFields(grade)))) &&
        (!json_ ||
         json_.Write(JsonRecord(grade).dump(-1, ' ', false, Json::error_handler_t::replace) +
                     "\n"));
    failed_ = !written;
    return written;
}

// With 3 right, 5 graded and 20 in total, a stopped grading tells 3 of 5 and then the 20; a
// finished one tells 3 of 20.
bool Report::Summary(uint64_t total, bool stopped) {
    std::lock_guard lock(mutex_);
    if (failed_) return false;
    std::string text = stopped
                           ? "проверка прервана: " + std::to_string(right_) + " из " +
                                 std::to_string(graded_) + " проверенных верно (всего работ " +
                                 std::to_string(total) + ")\n"
                           : std::to_string(right_) + " из " + std::to_string(total) + " верно\n";
    failed_ = !lines_.Write(text);
    return !failed_;
}

bool Report::Close() {
    std::lock_guard lock(mutex_);
    // Both are closed before either result is looked at, so a failure of the CSV file does not
    // keep the JSON file from being closed.
    const bool csv = csv_.Close(), json = json_.Close();
    failed_ = failed_ || !csv || !json;
    return !failed_;
}

// Empty when nothing failed; if several streams did, the first in this order is told. It takes no
// lock, so call it when no other thread is writing.
std::string Report::Failure() const {
    for (const Output* out : {&lines_, &csv_, &json_})
        if (!out->Failure().empty()) return out->Failure();
    return {};
}

} // namespace grade
