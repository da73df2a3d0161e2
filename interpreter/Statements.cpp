#include "interpreter/Statements.h"

#include <optional>

#include "interpreter/Errors.h"
#include "interpreter/Expression.h"
#include "interpreter/Guards.h"
#include "interpreter/Host.h"
#include "interpreter/Lexer.h"
#include "interpreter/Operations.h"
#include "interpreter/VarTable.h"

namespace ruscript {
namespace {

// Runs the statements that follow the keyword read just before `position`.
void RunFrom(State& s, int32_t position) {
    s.Pos = position;
    NextToken(s);
    Statements(s);
}

// Goes on after the block's closing keyword, which ends just before `position`.
void ContinueAt(State& s, int32_t position) {
    s.Pos = position;
    NextToken(s);
}

struct IfBlock {
    std::optional<int32_t> elsePos; // right after the last ИНАЧЕ at depth 1
    int32_t endPos = 0;             // right after the matching КОНЕЦЕСЛИ
};

IfBlock ScanIfBlock(State& s) {
    IfBlock block;
    for (int depth = 1; depth > 0;) {
        NextToken(s);
        switch (s.Token) {
        case TokenCode::tkIf: ++depth; break;
        case TokenCode::tkElse:
            if (depth == 1) block.elsePos = s.Pos;
            break;
        case TokenCode::tkEndIf: --depth; break;
        case TokenCode::tkEnd: RaiseInterpError(s, ErrorCode::MissingEndIf, s.Pos);
        default: break;
        }
    }
    block.endPos = s.Pos;
    return block;
}

// Right after the matching КОНЕЦЦИКЛА; nested loops count by their ЦИКЛ.
int32_t ScanLoopBody(State& s) {
    for (int depth = 1; depth > 0;) {
        NextToken(s);
        switch (s.Token) {
        case TokenCode::tkLoop: ++depth; break;
        case TokenCode::tkEndLoop: --depth; break;
        case TokenCode::tkEnd: RaiseInterpError(s, ErrorCode::MissingEndLoop, s.Pos);
        default: break;
        }
    }
    return s.Pos;
}

} // namespace

void Statements(State& s) {
    DepthGuard guard(s);
    for (;;) {
        CheckInterrupt(s);
        switch (s.Token) {
        case TokenCode::tkIdent: AssignStatement(s); break;
        case TokenCode::tkMessage: MessageStatement(s); break;
        case TokenCode::tkIf: IfStatement(s); break;
        case TokenCode::tkWhile: WhileStatement(s); break;
        case TokenCode::tkSemicolon: NextToken(s); break;
        default: return;
        }
    }
}

void AssignStatement(State& s) {
    const AnsiString name(s.TokenText);
    NextToken(s);
    ExpectToken(s, TokenCode::tkEq, ErrorCode::ExpectedAssignment);
    Variant value = Expression(s, 0);
    SetVar(s, name.View(), value);
}

void MessageStatement(State& s) {
    const int32_t keywordPos = TokenStart(s);
    Variant value = Expression(s, 0);
    s.Host->Message(rtl::VarToStr(value));
    // Stopped while its box was open: the run ends at this statement.
    if (StopWanted(s)) RaiseAt(s, keywordPos, rtl::RtlError::Interrupted);
}

void IfStatement(State& s) {
    const int32_t keywordPos = TokenStart(s);
    Variant condition = Expression(s, 0);
    ExpectToken(s, TokenCode::tkThen, ErrorCode::MissingThen);
    const int32_t thenPos = s.Pos;
    const IfBlock block = ScanIfBlock(s);
    // A failure of the conversion to a boolean is reported at the statement's keyword.
    if (ConditionHolds(s, keywordPos, condition))
        RunFrom(s, thenPos);
    else if (block.elsePos)
        RunFrom(s, *block.elsePos);
    ContinueAt(s, block.endPos);
}

void WhileStatement(State& s) {
    const int32_t keywordPos = TokenStart(s);
    const int32_t conditionPos = s.Pos;
    Variant condition = Expression(s, 0);
    ExpectToken(s, TokenCode::tkLoop, ErrorCode::MissingLoop);
    const int32_t bodyPos = s.Pos;
    const int32_t endPos = ScanLoopBody(s);
    while (ConditionHolds(s, keywordPos, condition)) {
        CheckInterrupt(s);
        RunFrom(s, bodyPos);
        s.Pos = conditionPos;
        condition = Expression(s, 0);
    }
    ContinueAt(s, endPos);
}

} // namespace ruscript
