// ruscript-run: runs a program headless. Messages go to standard output, a fault to standard
// error as FILE:LINE: TEXT, then the result line.
#include <climits>
#include <cstdio>
#include <string>

#include "cli/Options.h"
#include "cli/ProgramText.h"
#include "cli/Watchers.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"

namespace {

constexpr int kOk = 0, kFault = 1, kCannotRun = 2, kInterrupted = 130;

void WriteLine(std::FILE* out, const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

// Messages go to standard output as they come; the fault to standard error as FILE:LINE: TEXT,
// after everything written to standard output so far.
class RunnerHost : public ruscript::RunHost {
public:
    explicit RunnerHost(std::string file) : file_(std::move(file)) {}
    void Message(const rtl::AnsiString& text) override {
        WriteLine(stdout, rtl::Cp1251ToUtf8(text));
    }
    void Fault(const ruscript::RunFault& fault) override {
        std::fflush(stdout);
        WriteLine(stderr,
                  file_ + ":" + std::to_string(fault.Line) + ": " + rtl::Cp1251ToUtf8(fault.Text));
    }

private:
    std::string file_;
};

ruscript::RunOutcome Run(const cli::Options& options, rtl::AnsiString program) {
    ruscript::InterpreterTables tables;
    RunnerHost host(options.file);
    cli::InterruptOnSigint sigint(host.StopRequested);
    cli::TimeLimit limit(host.StopRequested, options.timeLimit);
    return ruscript::Run(std::move(program), host);
}

int Usage(const std::string& error) {
    std::fprintf(stderr, "ruscript-run: %s\nСправка: ruscript-run --help\n", error.c_str());
    return kCannotRun;
}

} // namespace

int main(int argc, char** argv) {
    cli::Command command = cli::ParseCommandLine(argc, argv);
    switch (command.kind) {
    case cli::Command::Help: std::fputs(cli::kHelpText, stdout); return kOk;
    case cli::Command::Version: std::puts("ruscript-run 0.1.0"); return kOk;
    case cli::Command::Usage: return Usage(command.error);
    case cli::Command::Run: break;
    }
    const cli::Options& options = command.options;
    rtl::AnsiString program;
    try {
        program = cli::DecodeProgram(cli::ReadBytes(options.file), options.encoding);
    } catch (const rtl::EEncodingError& e) {
        WriteLine(stderr, options.file + ":" + std::to_string(e.Line) + ": " + e.what());
        return kCannotRun;
    } catch (const std::exception& e) {
        WriteLine(stderr, options.file + ": не удалось прочитать файл: " + e.what());
        return kCannotRun;
    }
    if (program.size() >= static_cast<size_t>(INT32_MAX)) {
        WriteLine(stderr, options.file + ": текст программы слишком длинный");
        return kCannotRun;
    }
    ruscript::RunOutcome outcome = Run(options, std::move(program));
    if (outcome.Result && options.printResult)
        WriteLine(stdout, "Результат = " + rtl::Cp1251ToUtf8(rtl::VarToStr(*outcome.Result)));
    if (cli::InterruptOnSigint::Happened()) return kInterrupted;
    return outcome.Fault ? kFault : kOk;
}
