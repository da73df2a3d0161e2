// ruscript-run: runs a program headless. Messages go to standard output, a fault to standard
// error as FILE:LINE: TEXT, then the result line.
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>
#include <string>

#include "cli/Options.h"
#include "cli/ProgramText.h"
#include "cli/Watchers.h"
#include "interpreter/Check.h"
#include "interpreter/Run.h"
#include "interpreter/Stepping.h"
#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace {

constexpr int kOk = 0, kFault = 1, kCannotRun = 2, kInterrupted = 130;

// One line, flushed at once; false when it could not be written (errno says why).
bool WriteLine(std::FILE* out, const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fputc('\n', out);
    return std::fflush(out) == 0 && !std::ferror(out);
}

// FILE:LINE: TEXT on standard error, after everything written to standard output so far.
bool WriteAt(const std::string& file, int32_t line, const rtl::AnsiString& text) {
    std::fflush(stdout);
    return WriteLine(stderr, file + ":" + std::to_string(line) + ": " + rtl::Cp1251ToUtf8(text));
}

// Messages go to standard output as they come; the fault to standard error as FILE:LINE: TEXT,
// after everything written to standard output so far. Output that cannot be written stops the
// run: nobody would see the rest.
class RunnerHost : public ruscript::RunHost {
public:
    RunnerHost(std::string file, const rtl::AnsiString& program)
        : file_(std::move(file)), program_(program) {}
    void Message(const rtl::AnsiString& text) override {
        if (!WriteLine(stdout, rtl::Cp1251ToUtf8(text))) OutputFailed();
    }
    void Fault(const ruscript::RunFault& fault) override {
        if (outputError_ != 0) return; // the stop that the failed output asked for
        WriteAt(file_, fault.Line, fault.Text);
    }
    // --trace: each statement, as FILE:LINE: its text to the end of its line (60 at most).
    ruscript::StepCommand Pause(const ruscript::PausePoint& point) override {
        WriteAt(file_, point.Line, StatementText(point.Start));
        return ruscript::StepCommand::NextStatement;
    }
    void OutputFailed() {
        if (outputError_ == 0) outputError_ = errno ? errno : EIO;
        StopRequested.store(true);
    }
    int OutputError() const { return outputError_; }

private:
    rtl::AnsiString StatementText(int32_t start) const {
        constexpr size_t kLongest = 60;
        std::string_view text = ruscript::StatementLine(program_.View(), start);
        text = text.substr(0, std::min(text.size(), kLongest));
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return rtl::AnsiString(text);
    }

    std::string file_;
    const rtl::AnsiString& program_;
    int outputError_ = 0;
};

// NAME = VALUE: strings in single quotes, numbers as their text, booleans as Истина/Ложь.
std::string VariableLine(const ruscript::TVar& var) {
    rtl::AnsiString value = rtl::VarToStr(var.Value);
    if (var.Value.IsString()) value = rtl::AnsiString("'") + value + rtl::AnsiString("'");
    return rtl::Cp1251ToUtf8(var.Name) + " = " + rtl::Cp1251ToUtf8(value);
}

int Usage(const std::string& error) {
    std::fprintf(stderr, "ruscript-run: %s\nСправка: ruscript-run --help\n", error.c_str());
    return kCannotRun;
}

int CannotRun(const std::string& line) {
    WriteLine(stderr, line);
    return kCannotRun;
}

// The program text of the file, or the exit status of why there is none.
int ReadProgram(const cli::Options& options, rtl::AnsiString& program) {
    try {
        program = cli::DecodeProgram(cli::ReadBytes(options.file), options.encoding);
    } catch (const rtl::EEncodingError& e) {
        return CannotRun(options.file + ":" + std::to_string(e.Line) + ": " + e.what());
    } catch (const rtl::EFileError& e) {
        return CannotRun(options.file + ": не удалось прочитать файл: " + e.Cause);
    }
    if (program.size() >= static_cast<size_t>(INT32_MAX))
        return CannotRun(options.file + ": текст программы слишком длинный");
    return kOk;
}

// The check's marks and warnings on standard error in the order of the text, as FILE:LINE: TEXT
// and FILE:LINE: внимание: TEXT, written in blocks and flushed at the end; false when that
// failed (errno says why).
bool WriteCheck(const std::string& file, std::string_view text,
                const ruscript::CheckResult& result) {
    constexpr size_t kBlock = size_t{1} << 16;
    std::string out;
    auto flush = [&] {
        const bool written = std::fwrite(out.data(), 1, out.size(), stderr) == out.size();
        out.clear();
        return written;
    };
    // A mark's text depends on its code alone unless it gives a name's reading.
    std::array<std::string, ruscript::kErrorCount + 1> said; // by code, kTooDeep first
    auto markText = [&](const ruscript::CheckMark& mark) {
        if (mark.Reading != 0) return rtl::Cp1251ToUtf8(MarkText(text, mark));
        std::string& once = said[static_cast<size_t>(static_cast<int>(mark.Code) + 1)];
        if (once.empty()) once = rtl::Cp1251ToUtf8(MarkText(text, mark));
        return once;
    };
    ruscript::LineCounter lines(text);
    const auto& marks = result.Marks;
    const auto& warnings = result.Warnings;
    for (size_t m = 0, w = 0; m < marks.size() || w < warnings.size();) {
        const bool mark =
            w == warnings.size() || (m < marks.size() && LineAnchor(marks[m]) <= warnings[w].Start);
        out += file + ":" +
               std::to_string(lines.Of(mark ? LineAnchor(marks[m]) : warnings[w].Start)) + ": ";
        out += mark ? markText(marks[m++])
                    : "внимание: " + rtl::Cp1251ToUtf8(WarningText(text, warnings[w++]));
        out += '\n';
        if (out.size() >= kBlock && !flush()) return false;
    }
    return flush() && std::fflush(stderr) == 0 && !std::ferror(stderr);
}

// --check: nothing runs; 1 when the check marks a fault (with --strict, a warning as well).
int CheckProgramFile(const cli::Options& options, const rtl::AnsiString& program) {
    ruscript::InterpreterTables tables;
    ruscript::CheckResult result;
    try {
        rtl::StackThread thread(ruscript::kCheckStackBytes,
                                [&] { result = ruscript::CheckText(program.View()); });
        thread.Join();
    } catch (const std::bad_alloc&) {
        return CannotRun(options.file + ": недостаточно памяти для проверки");
    }
    if (!WriteCheck(options.file, program.View(), result))
        return CannotRun("ruscript-run: не удалось записать вывод: " +
                         rtl::FileErrorCause(errno ? errno : EIO));
    if (!result.Marks.empty()) return kFault;
    return options.strict && !result.Warnings.empty() ? kFault : kOk;
}

int RunProgramFile(const cli::Options& options, const rtl::AnsiString& program) {
    ruscript::InterpreterTables tables;
    RunnerHost host(options.file, program);
    ruscript::RunLimits limits;
    limits.StartPaused = options.trace; // every statement is a pause, answered at once
    ruscript::RunOutcome outcome;
    {
        cli::InterruptOnSigint sigint(host.StopRequested);
        cli::TimeLimit limit(host.StopRequested, options.timeLimit);
        outcome = ruscript::Run(program, host, limits);
    }
    if (host.OutputError() == 0 && outcome.Result && options.printResult &&
        !WriteLine(stdout, "Результат = " + rtl::Cp1251ToUtf8(rtl::VarToStr(*outcome.Result))))
        host.OutputFailed();
    if (options.vars)
        for (const ruscript::TVar& var : outcome.Vars)
            if (host.OutputError() == 0 && !WriteLine(stdout, VariableLine(var)))
                host.OutputFailed();
    if (host.OutputError() != 0)
        return CannotRun("ruscript-run: не удалось записать вывод: " +
                         rtl::FileErrorCause(host.OutputError()));
    if (cli::InterruptOnSigint::Happened()) return kInterrupted;
    return outcome.Fault ? kFault : kOk;
}

} // namespace

int main(int argc, char** argv) {
    cli::Command command = cli::ParseCommandLine(argc, argv);
    switch (command.kind) {
    case cli::Command::Help: std::fputs(cli::kHelpText, stdout); return kOk;
    case cli::Command::Version: std::puts("ruscript-run " RUSCRIPT_VERSION); return kOk;
    case cli::Command::Usage: return Usage(command.error);
    case cli::Command::Run: break;
    }
    rtl::AnsiString program;
    if (int status = ReadProgram(command.options, program); status != kOk) return status;
    if (command.options.check) return CheckProgramFile(command.options, program);
    return RunProgramFile(command.options, program);
}
