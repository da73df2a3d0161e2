#include "interpreter/Run.h"

#include <new>

#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/Statements.h"
#include "interpreter/VarTable.h"
#include "rtl/Message.h"
#include "rtl/Stack.h"

namespace ruscript {
namespace {

constexpr std::string_view kResultName = "\xD0\xC5\xC7\xD3\xCB\xDC\xD2\xC0\xD2"; // РЕЗУЛЬТАТ

// Frees the variable table however the run ends.
class VarsCleanup {
public:
    explicit VarsCleanup(State& s) : s_(s) {}
    ~VarsCleanup() { FreeVars(s_); }
    VarsCleanup(const VarsCleanup&) = delete;
    VarsCleanup& operator=(const VarsCleanup&) = delete;

private:
    State& s_;
};

void Report(RunFault* fault, const AnsiString& message, int32_t code, int32_t position) {
    if (fault) *fault = RunFault{true, message, code, position};
    rtl::ShowMessage(message);
}

// Where a run-time error stands: the run's own limits at the current token, anything else at
// the operation that failed.
int32_t PositionOf(const State& s, const rtl::Exception& e) {
    auto* runtime = dynamic_cast<const rtl::ERuntimeError*>(&e);
    return runtime ? s.OpPos : TokenStart(s);
}

void PrepareRun(State& s, AnsiString&& text) {
    FreeVars(s);
    SetVar(s, kResultName, Variant::String(""));
    s.Source = std::move(text);
    s.Depth = 0;
    s.Steps = 0;
    s.OpPos = 0;
    const char* low = rtl::StackLowEnd();
    s.StackFloor = low ? low + kStackReserve : nullptr;
}

} // namespace

void RaiseAtCurrentToken(State& s, rtl::RtlError id) {
    s.OpPos = TokenStart(s);
    rtl::RaiseRuntimeError(id);
}

AnsiString FaultText(const RunFault& fault) {
    return fault.Code >= 0 ? ErrorMessages[static_cast<size_t>(fault.Code)] : fault.Message;
}

Variant RunProgram(State& s, AnsiString text, RunFault* fault) {
    Variant result;
    VarsCleanup cleanup(s);
    PrepareRun(s, std::move(text));
    s.Pos = 1;
    NextToken(s);
    try {
        Statements(s);
        if (s.Token != TokenCode::tkEnd)
            RaiseInterpError(s, ErrorCode::UnexpectedStatement, TokenStart(s));
    } catch (const EInterpError& e) {
        Report(fault, e.Message(), e.Code, e.Position);
    } catch (const rtl::Exception& e) {
        Report(fault, e.Message(), -1, PositionOf(s, e));
    } catch (const std::bad_alloc&) {
        Report(fault, rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory), -1, TokenStart(s));
    }
    result = GetVar(s, kResultName);
    return result;
}

InterpreterTables::InterpreterTables() {
    BuildKeyWords();
    BuildErrorMessages();
}

InterpreterTables::~InterpreterTables() {
    DestroyErrorMessages();
    DestroyKeyWords();
}

} // namespace ruscript
