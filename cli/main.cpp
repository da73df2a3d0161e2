// ruscript-run: runs a program headless. Messages go to standard output, a fault to standard
// error as FILE:LINE: TEXT, then the result line.
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>

#include "cli/JsonRun.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/ProgramText.h"
#include "cli/Watchers.h"
#include "interpreter/Check.h"
#include "interpreter/Recording.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"
#include "rtl/RuntimeError.h"
#include "rtl/SystemError.h"
#include "rtl/TextFile.h"

namespace {

using cli::Output;
using cli::Stream;

constexpr int kOk = 0, kFault = 1, kCannotRun = 2;

std::string At(const std::string& file, int32_t line) {
    return file + ":" + std::to_string(line) + ": ";
}

// The exit status of a run or a read that something stopped: 128 plus the signal's number,
// or that of a fault for a time limit.
int StoppedStatus() {
    const int signal = cli::StopOnSignals::Caught();
    return signal != 0 ? 128 + signal : kFault;
}

// Messages go to standard output as they come; the fault to standard error as FILE:LINE: TEXT,
// after everything written to standard output so far. Output that cannot be written stops the
// run: nobody would see the rest.
class RunnerHost : public ruscript::RunHost {
public:
    RunnerHost(const std::string& file, Output& out) : file_(file), out_(out) {}
    // --trace: the text the statements are shown from.
    void TraceFrom(const rtl::AnsiString& program) { program_ = &program; }

    void Message(const rtl::AnsiString& text) override {
        if (!out_.Line(Stream::Out, "", text.View())) StopRequested.store(true);
    }
    void Fault(const ruscript::RunFault& fault) override {
        if (out_.Failed()) return; // the stop that the failed output asked for
        out_.Line(Stream::Err, At(file_, fault.Line), fault.Text.View());
    }
    // --trace: each statement, as FILE:LINE: its text to the end of its line (60 at most).
    ruscript::StepCommand Pause(const ruscript::PausePoint& point) override {
        if (!out_.Line(Stream::Err, At(file_, point.Line), StatementText(point.Start)))
            StopRequested.store(true);
        return ruscript::StepCommand::NextStatement;
    }

private:
    std::string_view StatementText(int32_t start) const {
        constexpr size_t kLongest = 60;
        if (!program_) return {};
        std::string_view text = ruscript::StatementLine(program_->View(), start);
        text = text.substr(0, std::min(text.size(), kLongest));
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
            text.remove_suffix(1);
        return text;
    }

    const std::string& file_;
    Output& out_;
    const rtl::AnsiString* program_ = nullptr;
};

// A value's text in CP1251: a string's own bytes, any other value's text made in `scratch`.
std::string_view TextOf(const rtl::Variant& value, rtl::AnsiString& scratch) {
    if (value.IsString()) return value.Text();
    scratch = rtl::VarToStr(value);
    return scratch.View();
}

// NAME = VALUE: strings in single quotes, numbers as their text, booleans as Истина/Ложь.
bool WriteVariable(Output& out, const ruscript::TVar& var) {
    rtl::AnsiString scratch;
    const char* quote = var.Value.IsString() ? "'" : "";
    return out.Line(Stream::Out, rtl::Cp1251ToUtf8(var.Name) + " = " + quote,
                    TextOf(var.Value, scratch), quote);
}

// `status`, unless the output failed (2) or a stop cut it short (the stop's status).
int Finish(Output& out, int status) {
    return out.Status(out.Abandoned() ? StoppedStatus() : status);
}

int Usage(Output& out, const std::string& error) {
    out.Line(Stream::Err, "ruscript-run: " + error);
    out.Line(Stream::Err, "Справка: ruscript-run --help");
    return out.Status(kCannotRun);
}

int CannotRun(Output& out, const std::string& line) {
    out.Line(Stream::Err, line);
    return out.Status(kCannotRun);
}

// The program text of the file, or the exit status of why there is none. The read ends as
// soon as the text passes the bound, or when the stop flag is set.
int ReadProgram(const cli::Options& options, const std::atomic<bool>& stop, Output& out,
                rtl::AnsiString& program) {
    const std::string& file = options.file;
    try {
        program = cli::DecodeProgram(cli::ReadBytes(file, stop), options.encoding);
    } catch (const rtl::EEncodingError& e) {
        return CannotRun(out, (e.Line > 0 ? At(file, e.Line) : file + ": ") + e.what());
    } catch (const rtl::ETextTooLong&) {
        return CannotRun(out, file + ": текст программы слишком длинный");
    } catch (const rtl::EReadStopped&) {
        const auto interrupted = rtl::RuntimeErrorText(rtl::RtlError::Interrupted);
        out.Line(Stream::Err, file + ": ", interrupted.View());
        return out.Status(StoppedStatus());
    } catch (const rtl::EFileError& e) {
        return CannotRun(out, file + ": не удалось прочитать файл: " + e.Cause);
    } catch (const std::bad_alloc&) {
        return CannotRun(out, file + ": недостаточно памяти, чтобы прочитать программу");
    }
    if (program.size() > rtl::kMaxProgramBytes) // line breaks that grew to CR LF
        return CannotRun(out, file + ": текст программы слишком длинный");
    return kOk;
}

// The check's marks and warnings on standard error in the order of the text, as FILE:LINE: TEXT
// and FILE:LINE: внимание: TEXT, written in blocks (a text may have millions), up to the first
// write that fails (the output remembers it).
void WriteCheck(Output& out, const std::string& file, std::string_view text,
                const ruscript::CheckResult& result) {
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
    cli::BlockOutput block(out, Stream::Err);
    for (size_t m = 0, w = 0; m < marks.size() || w < warnings.size();) {
        const bool mark =
            w == warnings.size() || (m < marks.size() && LineAnchor(marks[m]) <= warnings[w].Start);
        const int32_t line = lines.Of(mark ? LineAnchor(marks[m]) : warnings[w].Start);
        const std::string saying =
            mark ? markText(marks[m++])
                 : "внимание: " + rtl::Cp1251ToUtf8(WarningText(text, warnings[w++]));
        if (!block.Add(At(file, line) + saying + "\n")) return;
    }
    block.End();
}

// --counts: FILE:LINE: COUNT on standard error for each line where a statement started, in
// blocks (a text may have millions of lines), up to the first write that fails.
void WriteCounts(Output& out, const std::string& file,
                 const std::vector<ruscript::LineCount>& counts) {
    cli::BlockOutput block(out, Stream::Err);
    for (const ruscript::LineCount& line : counts)
        if (!block.Add(At(file, line.Line) + std::to_string(line.Count) + "\n")) return;
    block.End();
}

// --check: nothing runs; 1 when the check marks a fault (with --strict, a warning as well).
int CheckProgramFile(const cli::Options& options, const rtl::AnsiString& program, Output& out) {
    ruscript::CheckResult result;
    try {
        rtl::StackThread thread(ruscript::kCheckStackBytes,
                                [&] { result = ruscript::CheckText(program.View()); });
        thread.Join();
    } catch (const std::bad_alloc&) {
        return CannotRun(out, options.file + ": недостаточно памяти, чтобы проверить программу");
    }
    WriteCheck(out, options.file, program.View(), result);
    const bool failed = !result.Marks.empty() || (options.strict && !result.Warnings.empty());
    return Finish(out, failed ? kFault : kOk);
}

// The exit status of a run whose output has been written.
int RunStatus(const ruscript::RunOutcome& outcome, Output& out) {
    if (outcome.Interrupted() && cli::StopOnSignals::Caught() != 0)
        return Finish(out, StoppedStatus());
    return Finish(out, outcome.Fault ? kFault : kOk);
}

int RunProgramFile(const cli::Options& options, rtl::AnsiString program, RunnerHost& host,
                   Output& out) {
    ruscript::RunLimits limits;
    limits.StartPaused = options.trace; // every statement is a pause, answered at once
    limits.StepLimit = options.stepLimit;
    // --counts: the run counts its statements by where they start, and nothing else.
    std::optional<ruscript::Recording> counts;
    if (options.counts)
        limits.Record = &counts.emplace(ruscript::Recording::CountsOf{program.View()});
    if (options.trace) host.TraceFrom(program);
    // Only the trace reads the text after the run has taken it.
    const ruscript::RunOutcome outcome =
        ruscript::Run(options.trace ? program : std::move(program), host, limits);
    rtl::AnsiString scratch;
    if (outcome.Result && options.printResult)
        out.Line(Stream::Out, "Результат = ", TextOf(*outcome.Result, scratch));
    if (options.vars)
        for (const ruscript::TVar& var : outcome.Vars)
            if (!WriteVariable(out, var)) break;
    if (counts) WriteCounts(out, options.file, counts->LineCounts());
    return RunStatus(outcome, out);
}

int Main(int argc, char** argv, Output& out) {
    const auto command = cli::ParseCommandLine(argc, argv);
    switch (command.kind) {
    case cli::CommandLine::Help: out.Write(Stream::Out, cli::kHelpText); return out.Status(kOk);
    case cli::CommandLine::Version:
        out.Line(Stream::Out, "ruscript-run " RUSCRIPT_VERSION);
        return out.Status(kOk);
    case cli::CommandLine::Usage: return Usage(out, command.error);
    case cli::CommandLine::Work: break;
    }
    const cli::Options& options = command.options;
    RunnerHost host(options.file, out);
    cli::JsonHost json(options, out); // --json: the outcome as one object
    std::atomic<bool>& stop = options.json ? json.StopRequested : host.StopRequested;
    cli::TimeLimit limit(stop, options.timeLimit); // reading included
    cli::TimeLimit cpuLimit(stop, options.cpuLimit, cli::TimeLimit::Processor);
    std::optional<cli::StopOnSignals> signals(std::in_place, stop);
    rtl::AnsiString program;
    if (int status = ReadProgram(options, stop, out, program); status != kOk) return status;
    if (options.check) {
        signals.reset(); // the check cannot be stopped halfway: a signal ends it as it would
        return CheckProgramFile(options, program, out);
    }
    if (options.json) return RunStatus(json.Run(std::move(program)), out);
    return RunProgramFile(options, std::move(program), host, out);
}

// A standard descriptor that is closed is taken by /dev/null, opened so that using it fails
// as a closed one does (EBADF): nothing the program opens later may land on it and be
// written as standard output or read as standard input.
void HoldClosedStandardDescriptors() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
}

} // namespace

int main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is a write that fails: EPIPE, status 2
    Output out("ruscript-run");
    try {
        return Main(argc, argv, out);
    } catch (const std::bad_alloc&) { // outside a run and its checks: what is left to fail
        return CannotRun(out, "ruscript-run: недостаточно памяти");
    } catch (const std::system_error& e) {
        return CannotRun(out, "ruscript-run: " + rtl::SystemErrorText(e.code().value()));
    } catch (const std::exception& e) {
        return CannotRun(out, std::string("ruscript-run: внутренняя ошибка: ") + e.what());
    }
}
