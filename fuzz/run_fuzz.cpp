// Arbitrary bytes run as a program through the run harness, with a step budget so that endless
// loops end: once with the lexer's memory, once without it and once stepped through, every
// kind of step in turn, which must all see the same messages, result and fault at the same
// place; every pause's span lies in the text and covers its statement's first token. Every way
// a run can end must leave the state as the run found it. A fault of form that the run reports
// is among the marks of the check of the text, or follows one; in a text with no mark, every
// statement a run pauses before is one the check read. The same tokens spread apart by blanks,
// tabs, lone CRs and comments are run with and without the memory too, which must see the same
// again. A recorded run shows and leaves what a plain one does, and every place of it, as far
// as 300 pauses, is the state the run stepped forward to it reaches. The same bytes as an entry
// of the window's pane, evaluated against the variables the run left, give a value or one fault
// in the text, tell nothing but that fault, and give the variables back, the assigned one set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "RecordCompare.h"
#include "interpreter/Check.h"
#include "interpreter/Lexer.h"
#include "interpreter/Run.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

class RecordingHost : public ruscript::RunHost {
public:
    explicit RecordingHost(const rtl::AnsiString& program) : program_(program) {}
    void Message(const rtl::AnsiString& text) override { messages.push_back(text); }
    void Fault(const ruscript::RunFault& fault) override { faults.push_back(fault.Message); }
    // When stepping: every kind of step in turn, at points whose span lies in the text; a
    // statement's covers at least its first token.
    ruscript::StepCommand Pause(const ruscript::PausePoint& point) override {
        using Kind = ruscript::PausePoint::Kind;
        const auto size = static_cast<int32_t>(program_.size());
        Check(point.Start >= 1 && point.Start <= size + 1 && point.Vars);
        Check(point.End >= point.Start && point.End <= size + 1);
        Check(point.Line == ruscript::LineOfPos(program_.View(), point.Start));
        if (point.What == Kind::Value) Check(point.Value != nullptr);
        if (point.What == Kind::Statement) {
            const ruscript::Scan first = ruscript::ScanAt(program_.View(), point.Start);
            Check(!first.Fault && first.Start == point.Start && point.End >= first.End);
            statements.push_back(point.Start);
        }
        static constexpr ruscript::StepCommand kTurns[] = {
            ruscript::StepCommand::NextOperation, ruscript::StepCommand::NextStatement,
            ruscript::StepCommand::NextOperation, ruscript::StepCommand::StepOver};
        return kTurns[pauses_++ % std::size(kTurns)];
    }
    std::vector<rtl::AnsiString> messages, faults;
    std::vector<int32_t> statements; // where it paused before a statement

private:
    const rtl::AnsiString& program_;
    size_t pauses_ = 0;
};

struct Seen {
    std::vector<rtl::AnsiString> messages, faults;
    std::vector<int32_t> statements;
    rtl::AnsiString result;
    bool hasResult = false;
    int32_t position = 0;
    std::optional<ruscript::ErrorCode> code;
    int32_t line = 0;
    std::vector<ruscript::TVar> vars; // as the run left them
};

Seen RunOnce(const rtl::AnsiString& program, bool remember, bool stepping = false) {
    ruscript::State s;
    RecordingHost host(program);
    ruscript::RunLimits limits;
    limits.StepLimit = 20000;
    limits.Remember = remember;
    limits.StartPaused = stepping;
    ruscript::RunOutcome outcome = ruscript::RunOn(s, program, host, limits);
    Check(host.faults.size() == (outcome.Fault ? 1u : 0u)); // one fault at most, always told
    if (outcome.Result) {
        Check(outcome.Result->Type() != rtl::VarType::VT_EMPTY); // never the empty kind
    } else {                                                     // only a first-token fault
        Check(outcome.Fault && outcome.Fault->FirstToken && host.messages.empty());
        const int32_t code = static_cast<int32_t>(*outcome.Fault->Code);
        Check(code >= 2 && code <= 4);
    }
    if (outcome.Fault) {
        const auto& fault = *outcome.Fault;
        Check(fault.Position >= 1 && fault.Position <= static_cast<int32_t>(program.size()) + 1);
        Check(fault.Line == ruscript::LineOfPos(program.View(), fault.Position));
    }
    Check(s.Vars.empty() && s.Depth == 0 && s.Host == nullptr && !s.Memory);
    Seen seen{std::move(host.messages),
              std::move(host.faults),
              std::move(host.statements),
              {},
              outcome.Result.has_value(),
              outcome.Fault ? outcome.Fault->Position : 0,
              outcome.Fault ? outcome.Fault->Code : std::nullopt,
              outcome.Fault ? outcome.Fault->Line : 0,
              std::move(outcome.Vars)};
    if (outcome.Result) seen.result = rtl::VarToStr(*outcome.Result);
    return seen;
}

// A fault of form that the run reports is marked by the check, or comes after a mark: a text
// whose blocks are tangled (an ЕСЛИ closed past a КОНЕЦЦИКЛА) may be read by the run along
// another path than the check's, but never without a mark before the fault or at its place.
bool Marked(const rtl::AnsiString& program, const Seen& run) {
    using ruscript::ErrorCode;
    if (!run.code || *run.code == ErrorCode::UnknownVariable) return true; // not a fault of form
    const bool unclosed =
        *run.code == ErrorCode::MissingEndIf || *run.code == ErrorCode::MissingEndLoop;
    for (const ruscript::CheckMark& mark : ruscript::CheckText(program.View()).Marks) {
        const int32_t position = ruscript::RunPosition(program.View(), mark);
        if (mark.Code == *run.code && (position == run.position || unclosed)) return true;
        if (position <= run.position) return true;
    }
    return false;
}

// The program's tokens again, each followed by blanks, tabs, lone CRs or comments chosen by
// `seed` instead of its own blanks: the same tokens, read from other places (a comment after a
// "/" starts with a blank, so that it stays a division). Past a lexical fault, the rest as it is.
rtl::AnsiString Spread(const rtl::AnsiString& program, unsigned seed) {
    static constexpr std::string_view kBetween[] = {
        " ", "\t", "\r", " {\xEA}", "\t//\xEA\r\n", "\r\r", " {\r}\t", "\r\n", "\t\t"};
    const std::string_view text = program.View();
    std::string spread;
    for (int32_t pos = 1;;) {
        const ruscript::Scan scan = ruscript::ScanAt(text, pos);
        if (scan.Fault || scan.Token == ruscript::TokenCode::tkEnd) {
            spread.append(text.substr(static_cast<size_t>(pos - 1)));
            break;
        }
        spread.append(text.substr(static_cast<size_t>(scan.Start - 1),
                                  static_cast<size_t>(scan.End - scan.Start)));
        seed = seed * 1103515245u + 12345u;
        spread.append(kBetween[(seed >> 16) % std::size(kBetween)]);
        pos = scan.End;
    }
    return rtl::AnsiString(std::move(spread));
}

bool SameRun(const Seen& a, const Seen& b) {
    return a.messages == b.messages && a.faults == b.faults && a.hasResult == b.hasResult &&
           a.result == b.result && a.position == b.position;
}

void EntryOnce(const rtl::AnsiString& entry, std::vector<ruscript::TVar> vars) {
    ruscript::State s;
    RecordingHost host(entry);
    const size_t before = vars.size();
    const ruscript::EntryOutcome outcome =
        ruscript::EvaluateEntryOn(s, entry, std::move(vars), host);
    Check(s.Vars.empty() && s.Depth == 0 && s.Host == nullptr && !s.Memory && !s.Index);
    Check(outcome.Value.has_value() != outcome.Fault.has_value());
    Check(host.messages.empty() && host.faults.size() == (outcome.Fault ? 1u : 0u));
    if (outcome.Fault)
        Check(outcome.Fault->Position >= 1 &&
              outcome.Fault->Position <= static_cast<int32_t>(entry.size()) + 1);
    Check(outcome.Vars.size() == before || (outcome.Assigned && outcome.Vars.size() == before + 1));
    if (outcome.Assigned && outcome.Vars.size() > before)
        Check(outcome.Vars.back().Name == *outcome.Assigned);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const rtl::AnsiString program(std::string(reinterpret_cast<const char*>(data), size));
    const Seen remembered = RunOnce(program, true);
    const Seen read = RunOnce(program, false);
    const Seen stepped = RunOnce(program, true, true);
    for (const Seen* other : {&read, &stepped})
        Check(SameRun(remembered, *other));
    Check(Marked(program, read));
    // In a text the check finds no fault in, it reads every statement a run pauses before.
    const ruscript::CheckResult check = ruscript::CheckText(program.View());
    if (check.Marks.empty())
        for (int32_t start : stepped.statements)
            Check(check.StatementAt(start) != nullptr);
    const rtl::AnsiString spread = Spread(program, size > 0 ? data[0] : 0);
    Check(SameRun(RunOnce(spread, true), RunOnce(spread, false)));
    Check(record_compare::Compare(program, 300, 20000).empty());
    EntryOnce(program, read.vars);
    return 0;
}
