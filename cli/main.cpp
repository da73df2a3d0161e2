// ruscript-run: runs a program headless. Messages go to standard output, a fault to standard
// error as FILE:LINE: TEXT, then the result line.
#include <climits>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/Options.h"
#include "cli/ProgramText.h"
#include "cli/Watchers.h"
#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"
#include "rtl/Message.h"
#include "rtl/Stack.h"

namespace {

constexpr int kOk = 0, kFault = 1, kCannotRun = 2, kInterrupted = 130;

void WriteLine(std::FILE* out, const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

// FILE:LINE: TEXT on standard error, after everything written to standard output so far.
void ReportFault(const std::string& name, const std::string& source, int32_t position,
                 const std::string& text) {
    std::fflush(stdout);
    int32_t line = ruscript::LineOfPos(source, position);
    WriteLine(stderr, name + ":" + std::to_string(line) + ": " + rtl::Cp1251ToUtf8(text));
}

struct RunOutcome {
    std::optional<rtl::Variant> result;
    bool fault = false;
};

RunOutcome Run(const cli::Options& options, std::string program) {
    ruscript::InterpreterTables tables;
    ruscript::State state;
    ruscript::RunFault fault;
    RunOutcome outcome;
    rtl::ScopedMessageHook hook([&](const std::string& text) {
        if (fault.Reported) // the run's last box: its fault
            ReportFault(options.file, state.Source, fault.Position, ruscript::FaultText(fault));
        else
            WriteLine(stdout, rtl::Cp1251ToUtf8(text));
    });
    cli::InterruptOnSigint sigint(state.StopRequested);
    cli::TimeLimit limit(state.StopRequested, options.timeLimit);
    rtl::RunOnStack(ruscript::kRunStackBytes, [&] {
        try {
            outcome.result = ruscript::RunProgram(state, std::move(program), &fault);
        } catch (const ruscript::EInterpError& e) {
            ReportFault(options.file, state.Source, e.Position,
                        ruscript::ErrorMessages[static_cast<size_t>(e.Code)]);
            outcome.fault = true;
        } catch (const rtl::Exception& e) {
            ReportFault(options.file, state.Source, 0, e.Message());
            outcome.fault = true;
        }
    });
    outcome.fault = outcome.fault || fault.Reported;
    return outcome;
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
    std::string program;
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
    RunOutcome outcome = Run(options, std::move(program));
    if (outcome.result && options.printResult)
        WriteLine(stdout, "Результат = " + rtl::Cp1251ToUtf8(rtl::VarToStr(*outcome.result)));
    if (cli::InterruptOnSigint::Happened()) return kInterrupted;
    return outcome.fault ? kFault : kOk;
}
