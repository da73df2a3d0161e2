// ruscript-grade: runs many programs against a reference or an expected output, in parallel,
// each in its own process with limits, and reports each as it ends (Report.h).
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <unistd.h>

#include "cli/grade/Expected.h"
#include "cli/grade/Grader.h"
#include "cli/grade/Options.h"
#include "cli/grade/Report.h"
#include "cli/grade/Signals.h"
#include "rtl/CodePage.h"
#include "rtl/SystemError.h"
#include "rtl/TextFile.h"

namespace {

constexpr int kAllRight = 0, kNotAllRight = 1, kCannotGrade = 2, kSignalBase = 128;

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
    char self[PATH_MAX];
    const ssize_t size = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (size <= 0) return "ruscript-run";
    std::string path(self, static_cast<size_t>(size));
    return path.substr(0, path.rfind('/') + 1) + "ruscript-run";
}

// What every submission must produce, or what is wrong with the reference or the text.
std::optional<std::string> Prepare(const grade::Setup& setup, grade::Expected& expected) {
    const grade::Options& options = setup.options;
    if (!options.reference.empty()) {
        if (auto problem = grade::RunReference(setup, expected)) return problem;
    } else {
        try {
            expected = grade::ParseExpected(
                rtl::ReadFileBytes(options.expected, rtl::FileKinds::RegularOrPipe));
        } catch (const rtl::EFileError& e) {
            return options.expected + ": не удалось прочитать файл: " + e.Cause;
        } catch (const rtl::EEncodingError& e) {
            return options.expected + ": " + e.what();
        }
    }
    return grade::ChooseVars(expected, options);
}

int Grade(const grade::Options& options) {
    grade::Children children;
    grade::StopSignals signals([&] { children.StopAll(); });
    const grade::Setup setup{options, RunnerPath(), children};
    if (::access(setup.runner.c_str(), X_OK) != 0)
        return CannotGrade("не найден исполнитель " + setup.runner);
    grade::Expected expected;
    const auto problem = Prepare(setup, expected);
    if (signals.Received()) return kSignalBase + signals.Received();
    if (problem) return CannotGrade(*problem);
    const std::vector<grade::Submission> submissions = grade::FindSubmissions(options.submissions);
    if (submissions.empty()) return CannotGrade("не найдено ни одной работы (*.txt)");
    grade::Report report;
    if (auto failure = report.Open(options)) return CannotGrade(*failure);
    grade::Grader grader(setup, expected, report);
    const bool written = report.Start() && grader.GradeAll(submissions) &&
                         report.Summary(submissions.size(), signals.Received() != 0) &&
                         report.Close();
    if (!written) {
        report.Close();
        return CannotGrade(report.Failure());
    }
    if (signals.Received()) return kSignalBase + signals.Received();
    return report.Right() == submissions.size() ? kAllRight : kNotAllRight;
}

} // namespace

int main(int argc, char** argv) {
    const grade::Command command = grade::ParseCommandLine(argc, argv);
    switch (command.kind) {
    case grade::Command::Help:
        return grade::WriteStandard(stdout, grade::kHelpText) ? kAllRight : kCannotGrade;
    case grade::Command::Version:
        return grade::WriteStandard(stdout, "ruscript-grade " RUSCRIPT_VERSION "\n") ? kAllRight
                                                                                     : kCannotGrade;
    case grade::Command::Usage: return Usage(command.error);
    case grade::Command::Work: break;
    }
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
