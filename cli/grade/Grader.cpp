#include "cli/grade/Grader.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/grade/RunReader.h"

namespace grade {
namespace {

constexpr int kFaultStatus = 1, kCannotRunStatus = 2;

// The name the runner is given: "-" would be its standard input.
std::string RunnerName(const std::string& file) {
    return file == "-" ? "./-" : file;
}

std::vector<std::string> RunnerArgs(const Options& o, bool vars, const std::string& file) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.17g", o.timeLimit);
    std::vector<std::string> args = {"--json", "-t", seconds, "--steps",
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

RunEnd RunOnce(const Setup& setup, const std::string& file, bool vars, RunEvents& events) {
    const Options& o = setup.options;
    Process process(setup.runner, RunnerArgs(o, vars, file), {o.timeLimit, o.memoryMb << 20},
                    setup.children);
    RunEnd end;
    if (process.Started()) end.whole = ReadRun(process.Output(), events, end.report);
    end.process = process.Wait();
    return end;
}

// The runner's complaint about a program it cannot run, less the file's name and line that
// begin it ("p.txt:2: ...", "p.txt: не удалось прочитать файл: ..."); none when its first line
// does not name the file (then it is not about the program).
std::optional<std::string> Complaint(const std::string& errors, const std::string& file) {
    std::string line = errors.substr(0, errors.find('\n'));
    if (line.rfind(file + ":", 0) != 0) return std::nullopt;
    size_t at = file.size() + 1;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9')
        ++at;
    if (at > file.size() + 1 && at < line.size() && line[at] == ':') ++at;
    if (at < line.size() && line[at] == ' ') ++at;
    line.erase(0, at);
    const std::string unread = "не удалось прочитать файл: ";
    if (line.rfind(unread, 0) == 0) line.erase(0, unread.size());
    return line;
}

// How a run ended, before anything is compared: Right stands for "to its end, no fault".
struct Ending {
    Status status = Status::Right;
    std::string why; // for Unreadable and Crash
};

Ending Classify(const RunEnd& end, const std::string& file) {
    const ProcessEnd& p = end.process;
    if (!p.started) return {Status::Crash, "не удалось запустить ruscript-run: " + p.startError};
    if (p.overtime) return {Status::Time, {}};
    if (end.whole && (p.code == 0 || p.code == kFaultStatus)) {
        const RunReport& r = end.report;
        if (r.interrupted && r.interruptedBy == "steps") return {Status::Steps, {}};
        if (r.interrupted && r.interruptedBy == "time") return {Status::Time, {}};
        if (r.interrupted) return {Status::Crash, "ruscript-run прерван извне"};
        return {r.fault ? Status::Fault : Status::Right, {}};
    }
    // A fault with no outcome: the runner's time limit ended it while it was still reading.
    if (p.code == kFaultStatus && !end.whole) return {Status::Time, {}};
    if (p.signal != 0)
        return {Status::Crash, "ruscript-run завершился сигналом " + std::to_string(p.signal)};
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
    void Message(std::string& text, int64_t) override {
        expected_.messages.push_back(std::move(text));
    }
    void Variable(std::string& name, RunValue& value) override {
        expected_.vars.push_back({std::move(name), value.Shown()});
    }

private:
    Expected& expected_;
};

// A submission's output, compared as it comes; of its variables only those compared are kept.
class SubmissionEvents : public RunEvents {
public:
    SubmissionEvents(Comparison& comparison, const std::unordered_map<std::string, size_t>& index,
                     size_t vars)
        : comparison_(comparison), index_(index), vars_(vars) {}
    void Message(std::string& text, int64_t line) override { comparison_.Message(text, line); }
    void Variable(std::string& name, RunValue& value) override {
        if (auto found = index_.find(name); found != index_.end())
            vars_[found->second] = value.Shown();
    }
    const std::vector<std::optional<std::string>>& Vars() const { return vars_; }

private:
    Comparison& comparison_;
    const std::unordered_map<std::string, size_t>& index_;
    std::vector<std::optional<std::string>> vars_;
};

// The grade of a run that has ended, its output compared as it came.
void Judge(const RunEnd& end, const Ending& ending, Comparison& comparison,
           const std::vector<std::optional<std::string>>& vars, Grade& grade) {
    const bool clean = ending.status == Status::Right;
    std::optional<std::string> result;
    if (clean && end.report.result) result = end.report.result->text;
    comparison.End(result, clean ? vars : std::vector<std::optional<std::string>>{});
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
        expected.result = end.report.result ? end.report.result->text : std::string();
        return std::nullopt;
    }
    Grade grade;
    grade.status = ending.status;
    grade.why = ending.why;
    grade.fault = end.report.fault;
    return "эталон " + file + ": " + Verdict(grade);
}

Grader::Grader(const Setup& setup, const Expected& expected, Report& report)
    : setup_(setup), expected_(expected),
      report_(report), rule_{setup.options.compare, setup.options.tolerance} {
    for (size_t i = 0; i < expected.vars.size(); ++i)
        varIndex_.emplace(expected.vars[i].name, i);
}

Grade Grader::GradeOne(const Submission& submission) {
    Grade grade;
    grade.file = submission.file;
    grade.partial = setup_.options.partial;
    const FileFacts facts = submission.problem ? FileFacts{} : InspectFile(submission.file);
    if (!facts.sha256.empty()) grade.sha256 = facts.sha256;
    if (submission.problem || facts.problem) {
        grade.status = Status::Unreadable;
        grade.why = submission.problem ? *submission.problem : *facts.problem;
        return grade;
    }
    Comparison comparison(expected_, rule_);
    SubmissionEvents events(comparison, varIndex_, expected_.vars.size());
    const RunEnd end = RunOnce(setup_, submission.file, !expected_.vars.empty(), events);
    Judge(end, Classify(end, RunnerName(submission.file)), comparison, events.Vars(), grade);
    return grade;
}

bool Grader::GradeAll(const std::vector<Submission>& submissions) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::exception_ptr error; // the first that a worker met (out of memory), for the caller
    auto grade = [&] {
        for (size_t i; (i = next++) < submissions.size();) {
            if (setup_.children.Stopping()) return;
            Grade grade = GradeOne(submissions[i]);
            if (setup_.children.Stopping()) return; // its run may have been ended by the stop
            if (!report_.Add(grade)) {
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
