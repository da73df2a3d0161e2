#include "cli/grade/Grader.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/grade/Listing.h"
#include "cli/grade/ListingFile.h"
#include "cli/grade/RunReader.h"
#include "cli/grade/Shown.h"
#include "rtl/SystemError.h"
#include "rtl/TextFile.h"

namespace grade {
namespace {

constexpr int kFaultStatus = 1, kCannotRunStatus = 2;
// A run that cannot be started is tried again after waits that double from the first, for
// this long in all while other runs go on (they end meanwhile and give their resources back),
// and a moment when none does.
constexpr auto kFirstRetry = std::chrono::milliseconds(10);
constexpr auto kRetryFor = std::chrono::seconds(10);
constexpr auto kRetryAloneFor = std::chrono::milliseconds(100);

// The name the runner is given: "-" would be its standard input.
std::string RunnerName(const std::string& file) {
    return file == "-" ? "./-" : file;
}

std::vector<std::string> RunnerArgs(const Options& o, bool vars, const std::string& file) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.17g", o.timeLimit);
    std::vector<std::string> args = {"--json", "--cpu-limit", seconds, "--steps",
                                     std::to_string(o.stepLimit)};
    if (vars) args.push_back("--vars");
    args.insert(args.end(), {"-e", cli::EncodingName(o.encoding)});
    args.insert(args.end(), {"--", RunnerName(file)});
    return args;
}

struct RunEnd {
    ProcessEnd process;
    RunReport report;
    bool whole = false; // the runner's outcome was read whole
};

// Waits before the next try of something the machine could not give, unless the grading
// stops; false once the tries are over.
class Retry {
public:
    explicit Retry(Children& children) : children_(children) {}
    bool Again() {
        if (children_.Stopping()) return false;
        if (waited_ >= (children_.Running() ? kRetryFor : kRetryAloneFor)) return false;
        std::this_thread::sleep_for(wait_);
        waited_ += wait_;
        wait_ = std::min(wait_ * 2, std::chrono::milliseconds(500));
        return true;
    }

private:
    Children& children_;
    std::chrono::milliseconds wait_ = kFirstRetry, waited_{0};
};

// The runner's complaint about a program it cannot run, less the file's name and line that
// begin it ("p.txt:2: ...", "p.txt: не удалось прочитать файл: ..."); none when its first line
// does not name the file (then it is not about the program).
std::optional<std::string> Complaint(const std::string& errors, const std::string& file) {
    std::string line = errors.substr(0, errors.find('\n'));
    // `file` must be the name as the runner was given it, which is why callers pass
    // RunnerName(file): for "-" the complaint begins with "./-:".
    if (line.rfind(file + ":", 0) != 0) return std::nullopt;
    size_t at = file.size() + 1;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    // The second colon is skipped only after a line number. With "p.txt:2: bad", `at` goes from 6
    // past the digit to 7, past the colon to 8 and past the space to 9, which leaves "bad".
    if (at > file.size() + 1 && at < line.size() && line[at] == ':') ++at;
    if (at < line.size() && line[at] == ' ') ++at;
    line.erase(0, at);
    const std::string unread = "не удалось прочитать файл: ";
    if (line.rfind(unread, 0) == 0) line.erase(0, unread.size());
    return line;
}

// A complaint that is about the machine (the runner was short of descriptors), not the file.
bool MachineComplaint(const std::string& complaint) {
    for (int error : {EMFILE, ENFILE})
        if (complaint == rtl::FileErrorCause(error)) return true;
    return false;
}

RunEnd RunOnce(const Setup& setup, const std::string& file, bool vars, RunEvents& events) {
    const Options& o = setup.options;
    Retry retry(setup.children);
    for (;;) {
        Process process(setup.runner, RunnerArgs(o, vars, file), {o.timeLimit, o.memoryMb << 20},
                        setup.children);
        RunEnd end;
        if (process.Started()) end.whole = ReadRun(process.Output(), events, end.report);
        end.process = process.Wait();
        const ProcessEnd& p = end.process;
        bool again = !p.started && IsResourceError(p.startErrno);
        if (p.started && p.code == kCannotRunStatus && !end.whole) {
            const auto complaint = Complaint(p.errors, RunnerName(file));
            again = complaint && MachineComplaint(*complaint);
        }
        if (!again) return end;
        if (!retry.Again()) {
            if (setup.children.Stopping()) return end;
            const std::string why =
                p.started ? *Complaint(p.errors, RunnerName(file)) : p.startError;
            throw GradingFailure("не удалось запустить ruscript-run: " + why);
        }
    }
}

// How a run ended, before anything is compared: Right stands for "to its end, no fault".
struct Ending {
    Status status = Status::Right;
    std::string why; // for Unreadable and Crash
};

// The order of the checks decides the status. A failed start and overtime come first, since
// neither depends on the output. Then a whole outcome with an expected exit code is believed, and
// only after that are the signal and the exit code used to explain a run without one.
Ending Classify(const RunEnd& end, const std::string& file) {
    const ProcessEnd& p = end.process;
    if (!p.started) return {Status::Crash, "не удалось запустить ruscript-run: " + p.startError};
    if (p.overtime) return {Status::Time, {}};
    if (end.whole && (p.code == 0 || p.code == kFaultStatus)) {
        const RunReport& r = end.report;
        if (r.interrupted && r.interruptedBy == "steps") return {Status::Steps, {}};
        if (r.interrupted && r.interruptedBy == "time") return {Status::Time, {}};
        // An interruption by neither of the two limits says nothing about the program, so it
        // counts as a crash and not as a wrong answer.
        if (r.interrupted) return {Status::Crash, "ruscript-run прерван извне"};
        return {r.fault ? Status::Fault : Status::Right, {}};
    }
    // A fault with no outcome: the runner's time limit ended it while it was still reading.
    if (p.code == kFaultStatus && !end.whole) return {Status::Time, {}};
    if (p.signal != 0)
        return {Status::Crash, "ruscript-run завершился сигналом " + std::to_string(p.signal)};
    // A complaint that does not begin with the file's name falls through to Crash below, with the
    // exit code and the first line of the errors as the reason.
    if (p.code == kCannotRunStatus && !end.whole)
        if (auto complaint = Complaint(p.errors, file)) return {Status::Unreadable, *complaint};
    std::string why = "ruscript-run завершился с кодом " + std::to_string(p.code);
    if (!p.errors.empty()) why += ": " + p.errors.substr(0, p.errors.find('\n'));
    return {Status::Crash, why};
}

// The reference's output, kept whole.
class ReferenceEvents : public RunEvents {
public:
    explicit ReferenceEvents(Expected& expected) : expected_(expected) {}
    void Begin(RunItem item, std::string_view name, std::string_view kind) override {
        item_ = item;
        quoted_ = kind == "string";
        name_ = name;
        text_.clear();
    }
    void Text(std::string_view piece) override { text_ += piece; }
    void End(int64_t) override {
        switch (item_) {
        case RunItem::Message: expected_.messages.push_back(std::move(text_)); break;
        case RunItem::Result: expected_.result = std::move(text_); break;
        case RunItem::Variable:
            expected_.vars.push_back({name_, quoted_ ? "'" + text_ + "'" : std::move(text_)});
            break;
        }
        text_.clear();
    }

private:
    Expected& expected_;
    RunItem item_ = RunItem::Message;
    bool quoted_ = false;
    std::string name_, text_;
};

// A submission's output, compared as it comes.
class SubmissionEvents : public RunEvents {
public:
    explicit SubmissionEvents(Comparison& comparison) : comparison_(comparison) {}
    void Begin(RunItem item, std::string_view name, std::string_view kind) override {
        comparison_.Begin(item == RunItem::Message, item == RunItem::Result, name, kind);
    }
    void Text(std::string_view piece) override { comparison_.Text(piece); }
    void End(int64_t line) override { comparison_.End(line); }

private:
    Comparison& comparison_;
};

// The grade of a run that has ended, its output compared as it came.
void Judge(const RunEnd& end, const Ending& ending, Comparison& comparison, Grade& grade) {
    const bool clean = ending.status == Status::Right;
    comparison.Finish(clean);
    grade.status = !clean ? ending.status : comparison.AllSame() ? Status::Right : Status::Wrong;
    grade.why = ending.why;
    if (grade.status != Status::Unreadable) grade.difference = comparison.First();
    if (end.report.fault && grade.status != Status::Crash) grade.fault = end.report.fault;
    if (end.whole) grade.steps = end.report.steps;
    if (end.process.started) grade.timeMs = end.process.milliseconds;
    if (grade.status == Status::Right)
        grade.score = 1;
    else if (grade.partial && grade.status != Status::Unreadable)
        grade.score = comparison.Share();
}

} // namespace

std::optional<std::string> RunReference(const Setup& setup, Expected& expected) {
    const std::string& file = setup.options.reference;
    ReferenceEvents events(expected);
    const RunEnd end = RunOnce(setup, file, setup.options.vars, events);
    const Ending ending = Classify(end, RunnerName(file));
    if (ending.status == Status::Right) {
        if (!end.report.result) expected.result = std::string();
        return std::nullopt;
    }
    Grade grade;
    grade.status = ending.status;
    grade.why = ending.why;
    grade.fault = end.report.fault;
    return "эталон " + Shown(file) + ": " + Verdict(grade);
}

Grader::Grader(const Setup& setup, const Expected& expected, Report& report)
    : setup_(setup), expected_(expected),
      report_(report), rule_{setup.options.compare, setup.options.tolerance} {}

Grade Grader::GradeOne(const Submission& submission, const std::string& listing) {
    Grade grade;
    grade.file = submission.file;
    grade.partial = setup_.options.partial;
    const size_t head = setup_.listing ? kProgramMost : 0;
    FileFacts facts;
    if (!submission.problem) {
        Retry retry(setup_.children);
        while (IsResourceError((facts = InspectFile(submission.file, head)).error))
            if (!retry.Again())
                throw GradingFailure("не удалось открыть " + Shown(submission.file) + ": " +
                                     rtl::FileErrorCause(facts.error));
    }
    if (!facts.sha256.empty()) grade.sha256 = facts.sha256;
    ItemLog* log = setup_.items || setup_.listing ? &grade.items : nullptr;
    Comparison comparison(expected_, rule_, log);
    if (submission.problem || facts.problem) {
        grade.status = Status::Unreadable;
        grade.why = submission.problem ? *submission.problem : *facts.problem;
        if (log) comparison.Finish(false); // every item expected, none got
    } else {
        SubmissionEvents events(comparison);
        const RunEnd end = RunOnce(setup_, submission.file, !expected_.vars.empty(), events);
        Judge(end, Classify(end, RunnerName(submission.file)), comparison, grade);
    }
    if (setup_.listing) {
        std::string text = ListingText(grade, facts.head, facts.cut);
        if (!listing.empty()) {
            if (auto failure = WriteListingFile(setup_.options.listing, listing, text))
                throw GradingFailure(*failure);
            grade.listingFile = listing;
        }
        if (setup_.keepListing) grade.listing = std::move(text);
    }
    return grade;
}

bool Grader::GradeAll(const std::vector<Submission>& submissions,
                      const std::vector<std::string>& listings) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr error; // the first that a worker met (out of memory), for the caller
    auto grade = [&] {
        for (size_t i; (i = next++) < submissions.size();) {
            if (setup_.children.Stopping()) return;
            Grade grade = GradeOne(submissions[i], i < listings.size() ? listings[i] : "");
            if (setup_.children.Stopping()) return; // its run may have been ended by the stop
            if (!report_.Add(i, std::move(grade))) {
                failed = true;
                setup_.children.StopAll();
                return;
            }
        }
    };
    auto work = [&] {
        try {
            grade();
        } catch (...) {
            std::lock_guard lock(errorMutex);
            if (!error) error = std::current_exception();
            failed = true;
            setup_.children.StopAll();
        }
    };
    std::vector<std::thread> workers;
    const size_t count = std::min<size_t>(setup_.options.jobs, submissions.size());
    try {
        while (workers.size() < count)
            workers.emplace_back(work);
    } catch (const std::system_error&) { // as many as the system gives
        if (workers.empty()) work();
    }
    for (std::thread& worker : workers)
        worker.join();
    if (error) std::rethrow_exception(error);
    return !failed;
}

} // namespace grade
