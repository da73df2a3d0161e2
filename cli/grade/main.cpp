// ruscript-grade: runs many programs against a reference or an expected output, in parallel,
// each in its own process with limits, and reports each (Report.h).
#include <climits>
#include <csignal>
#include <cstdio>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>

#include "cli/grade/Descriptors.h"
#include "cli/grade/Expected.h"
#include "cli/grade/Grader.h"
#include "cli/grade/Listing.h"
#include "cli/grade/Options.h"
#include "cli/grade/OutputSafety.h"
#include "cli/grade/Report.h"
#include "cli/grade/ReportFormats.h"
#include "cli/grade/Shown.h"
#include "cli/grade/Signals.h"
#include "rtl/CodePage.h"
#include "rtl/SystemError.h"
#include "rtl/TextFile.h"

namespace {

// Exit statuses: 0 when every work is right, 1 when grading ran to its end and some work is not
// right, 2 when grading could not be done or a report could not be written, and 128 plus the
// signal's number after a stop, so SIGINT (2) gives 130.
constexpr int kAllRight = 0, kNotAllRight = 1, kCannotGrade = 2, kSignalBase = 128;

// Differs from CannotGrade in the second line, which points to --help; the status is 2 in both
// cases.
int Usage(const std::string& error) {
    grade::WriteStandard(stderr, "ruscript-grade: " + error + "\nСправка: ruscript-grade --help\n");
    return kCannotGrade;
}

int CannotGrade(const std::string& error) {
    grade::WriteStandard(stderr, "ruscript-grade: " + error + "\n");
    return kCannotGrade;
}

// The runner beside this program: they are built and installed together.
std::string RunnerPath() {
    // readlink writes no terminating zero, so the string is built from the length it returns. For
    // "/usr/bin/ruscript-grade" the last slash is at 8, the first 9 characters are kept, and the
    // result is "/usr/bin/ruscript-run".
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0) return "ruscript-run";
    std::string path(self, static_cast<size_t>(size));
    return path.substr(0, path.rfind('/') + 1) + "ruscript-run";
}

// What every submission must produce, or what is wrong with the reference or the text.
std::optional<std::string> Prepare(const grade::Setup& setup, grade::Expected& expected) {
    // A reference, when given, takes precedence over an expected output. Problems come back as
    // text for the caller to print, but RunReference may also throw GradingFailure, which Grade
    // catches around this call.
    const grade::Options& options = setup.options;
    if (!options.reference.empty()) {
        if (auto problem = grade::RunReference(setup, expected)) return problem;
    } else {
        const std::string shown = grade::Shown(options.expected);
        try {
            expected = grade::ParseExpected(
                rtl::ReadFileBytes(options.expected, rtl::FileKinds::RegularOrPipe));
        } catch (const rtl::EFileError& e) {
            return shown + ": не удалось прочитать файл: " + e.Cause;
        } catch (const rtl::EEncodingError& e) {
            return shown + ": " + e.what();
        }
    }
    // Done for both sources, once `expected` is filled; its answer, a problem or nothing, is the
    // answer of the whole preparation.
    return grade::ChooseVars(expected, options);
}

// A report that is for one work, given more (or none).
std::optional<std::string> OneWorkOnly(const grade::Options& options, size_t works) {
    // One such format among several reports is enough to refuse the run. FindFormat must know
    // every format by now, as its result is used without a check.
    for (const grade::ReportRequest& report : options.reports)
        if (grade::FindFormat(report.format)->oneWork && works != 1)
            return "отчёт " + report.format + " — об одной работе, а работ " +
                   std::to_string(works);
    return std::nullopt;
}

// Each work's listing file, numbered when two works would have the same one.
std::vector<std::string> ListingFiles(const grade::Options& options,
                                      const std::vector<grade::Submission>& submissions) {
    // The result is either empty (no --listing) or parallel to `submissions`: the listing at index
    // i belongs to the work at index i.
    std::vector<std::string> files;
    if (options.listing.empty()) return files;
    std::set<std::string> taken;
    for (const grade::Submission& submission : submissions) {
        std::string file = grade::ListingPath(options.listing, submission.file);
        // insert says false for a path already taken. The second work with the same path then
        // tries its file name with ".2" added, then ".3", and so on; each candidate is inserted
        // too, so a numbered name cannot repeat an earlier one either.
        for (int n = 2; !taken.insert(file).second; ++n)
            file = grade::ListingPath(options.listing, submission.file + "." + std::to_string(n));
        files.push_back(std::move(file));
    }
    return files;
}

// Gathers what will be read and what will be written, each with the words that name it in a
// message, and leaves the verdict to CheckOutputs. It needs the final listing paths, so it runs
// after ListingFiles.
std::optional<std::string> CheckFiles(const grade::Options& options,
                                      const std::vector<grade::Submission>& submissions,
                                      const std::vector<std::string>& listings) {
    std::vector<grade::NamedFile> inputs, outputs;
    if (!options.reference.empty()) inputs.push_back({options.reference, "эталон"});
    if (!options.expected.empty()) inputs.push_back({options.expected, "ожидаемый вывод"});
    for (const grade::Submission& submission : submissions)
        inputs.push_back({submission.file, "работа"});
    // An empty name or "-" names no file on disk, so such a report has nothing to check.
    for (const grade::ReportRequest& report : grade::ReportsOf(options))
        if (!report.file.empty() && report.file != "-")
            outputs.push_back({report.file, "отчёт " + report.format, report.format != "text"});
    for (const std::string& listing : listings)
        outputs.push_back({listing, "листинг"});
    return grade::CheckOutputs(outputs, inputs);
}

// Takes the options by value because the number of jobs is changed below. Everything that can be
// refused is checked before the reference is run, and the report is opened after that, so a
// refused run leaves no report begun.
int Grade(grade::Options options) {
    grade::RaiseDescriptorLimit();
    // Declared before `signals`, whose callbacks refer to it: locals are destroyed in reverse
    // order, so the callbacks go first and never see a dead object.
    grade::Children children;
    grade::StopSignals signals([&] { children.StopAll(); }, [&] { children.PauseAll(); },
                               [&] { children.ResumeAll(); });
    const std::vector<grade::Submission> submissions =
        grade::FindSubmissions(options.submissions, options.listing);
    if (submissions.empty()) return CannotGrade("не найдено ни одной работы (*.txt)");
    if (auto problem = OneWorkOnly(options, submissions.size())) return CannotGrade(*problem);
    const std::vector<std::string> listings = ListingFiles(options, submissions);
    if (auto problem = CheckFiles(options, submissions, listings)) return CannotGrade(*problem);
    std::string note;
    // May change the number of jobs and explain it in `note`, which goes to stderr so that it does
    // not mix with a report on standard output. Setup is built afterwards and so gets the final
    // number.
    options.jobs = grade::JobsThatFit(
        options.jobs, static_cast<unsigned>(grade::ReportsOf(options).size()), note);
    if (!note.empty()) grade::WriteStandard(stderr, "ruscript-grade: " + note + "\n");

    grade::Setup setup{options, RunnerPath(), children};
    // The needs of all reports are joined: if one of them wants items or the listing, the runs
    // supply it, whatever the others want.
    for (const grade::ReportRequest& report : grade::ReportsOf(options)) {
        const grade::ReportFormat& format = *grade::FindFormat(report.format);
        setup.items = setup.items || format.items;
        setup.keepListing = setup.keepListing || format.listing;
    }
    setup.listing = setup.keepListing || !options.listing.empty();
    if (::access(setup.runner.c_str(), X_OK) != 0)
        return CannotGrade("не найден исполнитель " + grade::Shown(setup.runner));
    grade::Expected expected;
    std::optional<std::string> problem;
    try {
        problem = Prepare(setup, expected);
    } catch (const grade::GradingFailure& failure) {
        problem = failure.what();
    }
    // The signal is looked at before the problem: a stop during the reference run may itself show
    // up as a problem, and the exit status must then tell of the signal.
    if (signals.Received()) return kSignalBase + signals.Received();
    if (problem) return CannotGrade(*problem);

    grade::Report report;
    const std::string against = options.reference.empty() ? options.expected : options.reference;
    if (auto failure = report.Open(options, against, submissions.size()))
        return CannotGrade(*failure);
    grade::Grader grader(setup, expected, report);
    std::optional<std::string> failure;
    // `written` stays true while every write succeeds. Since && stops at the first false, no work
    // is graded when the report could not be started.
    bool written = report.Start();
    // The failure is kept, not returned at once, so that the report still gets its summary, marked
    // as stopped, and is closed.
    try {
        written = written && grader.GradeAll(submissions, listings);
    } catch (const grade::GradingFailure& e) {
        failure = e.what();
    }
    const bool stopped = signals.Received() != 0 || failure;
    written = written && report.Summary(stopped) && report.Close();
    if (!written) {
        // The chain above skips Close when an earlier step failed, so it is called here before the
        // failure's text is read.
        report.Close();
        return CannotGrade(report.Failure());
    }
    // From here the report is complete. A grading failure outranks a signal, and both outrank the
    // count of right works.
    if (failure) return CannotGrade(*failure);
    if (signals.Received()) return kSignalBase + signals.Received();
    return report.Right() == submissions.size() ? kAllRight : kNotAllRight;
}

} // namespace

// Maps each kind of command, and each exception that leaves Grade, to an exit status.
int main(int argc, char** argv) {
    // A closed pipe is a report that cannot be written (EPIPE, status 2), not a death by
    // SIGPIPE; the runs get the default action back (Process.cpp).
    std::signal(SIGPIPE, SIG_IGN);
    const grade::Command command = grade::ParseCommandLine(argc, argv);
    switch (command.kind) {
    case grade::Command::Help:
        // Help that could not be written, say to a closed pipe, counts as a failure too.
        return grade::WriteStandard(stdout, grade::kHelpText) ? kAllRight : kCannotGrade;
    case grade::Command::Version:
        return grade::WriteStandard(stdout, "ruscript-grade " RUSCRIPT_VERSION "\n") ? kAllRight
                                                                                     : kCannotGrade;
    case grade::Command::Usage: return Usage(command.error);
    case grade::Command::Work: break;
    }
    // The order of the handlers matters: bad_alloc and system_error both derive from
    // std::exception, so the general handler has to come last or it would take them all.
    try {
        return Grade(command.options);
    } catch (const std::bad_alloc&) {
        return CannotGrade("недостаточно памяти");
    } catch (const std::system_error& e) {
        return CannotGrade(rtl::SystemErrorText(e.code().value()));
    } catch (const std::exception& e) {
        return CannotGrade(std::string("внутренняя ошибка: ") + e.what());
    }
}
