#include "interpreter/Statements.h"

#include <vector>

#include "interpreter/Errors.h"
#include "interpreter/Expression.h"
#include "interpreter/Guards.h"
#include "interpreter/Host.h"
#include "interpreter/Lexer.h"
#include "interpreter/Operations.h"
#include "interpreter/Stepping.h"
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

// Where the scan of a block stopped: on its closing keyword, whose end is `end`.
void StopAtClosing(State& s, TokenCode closing, int32_t end) {
    s.Token = closing;
    s.TokenText = KeyWords[CodeOf(closing)].View();
    s.Pos = end;
    s.TokenEntry = nullptr;
}

// The conditional's block, from right after its ТОГДА: the last ИНАЧЕ at depth 1 and the
// matching КОНЕЦЕСЛИ. The conditionals nested in it are noted on the way (by their ЕСЛИ).
IfEnds ScanIfBlock(State& s) {
    struct Open {
        int32_t ifPos;
        IfEnds ends;
    };
    std::vector<Open> nested;
    IfEnds block;
    for (int depth = 1; depth > 0;) {
        NextToken(s);
        switch (s.Token) {
        case TokenCode::tkIf:
            ++depth;
            if (s.Remember) nested.push_back({TokenStart(s), {}});
            break;
        case TokenCode::tkElse:
            if (depth == 1) block.ElsePos = s.Pos;
            if (depth > 1 && s.Remember) nested.back().ends.ElsePos = s.Pos;
            break;
        case TokenCode::tkEndIf:
            if (--depth > 0 && s.Remember) {
                s.Blocks.NoteIf(nested.back().ifPos, {nested.back().ends.ElsePos, s.Pos});
                nested.pop_back();
            }
            break;
        case TokenCode::tkEnd: RaiseInterpError(s, ErrorCode::MissingEndIf, s.Pos);
        default: break;
        }
    }
    block.EndPos = s.Pos;
    return block;
}

// The loop's body, from right after its ЦИКЛ, to right after the matching КОНЕЦЦИКЛА; nested
// loops count by their ЦИКЛ, and are noted on the way (by the position after it).
int32_t ScanLoopBody(State& s) {
    std::vector<int32_t> nested;
    for (int depth = 1; depth > 0;) {
        NextToken(s);
        switch (s.Token) {
        case TokenCode::tkLoop:
            ++depth;
            if (s.Remember) nested.push_back(s.Pos);
            break;
        case TokenCode::tkEndLoop:
            if (--depth > 0 && s.Remember) {
                s.Blocks.NoteLoop(nested.back(), s.Pos);
                nested.pop_back();
            }
            break;
        case TokenCode::tkEnd: RaiseInterpError(s, ErrorCode::MissingEndLoop, s.Pos);
        default: break;
        }
    }
    return s.Pos;
}

IfEnds IfBlockOf(State& s, int32_t ifPos) {
    if (s.Remember) {
        if (const IfEnds* known = s.Blocks.FindIf(ifPos)) {
            StopAtClosing(s, TokenCode::tkEndIf, known->EndPos);
            return *known;
        }
    }
    IfEnds block = ScanIfBlock(s);
    if (s.Remember) s.Blocks.NoteIf(ifPos, block);
    return block;
}

int32_t LoopEndOf(State& s, int32_t bodyPos) {
    if (s.Remember) {
        if (const int32_t* known = s.Blocks.FindLoop(bodyPos)) {
            StopAtClosing(s, TokenCode::tkEndLoop, *known);
            return *known;
        }
    }
    int32_t end = ScanLoopBody(s);
    if (s.Remember) s.Blocks.NoteLoop(bodyPos, end);
    return end;
}

// The condition of ЕСЛИ or ПОКА as a boolean; a failure of the conversion is reported at the
// keyword. When stepping, the condition's value is a pause point, over the condition's text.
bool Holds(State& s, int32_t keywordPos, int32_t afterKeyword, const Variant& condition) {
    const bool holds = ConditionHolds(s, keywordPos, condition);
    if (s.Pausing) [[unlikely]] {
        const int32_t start = ScanAt(s.Source.View(), afterKeyword).Start;
        PauseAtCondition(s, start, s.Pauses.ValueEnd, holds);
    }
    return holds;
}

} // namespace

void Statements(State& s) {
    DepthGuard guard(s);
    for (;;) {
        CheckStatement(s); // a pause point too, when the run pauses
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
    if (TokenMemo::Entry* const entry = s.TokenEntry) { // the name stays in the memo
        const std::string_view name = s.TokenText;
        NextToken(s);
        ExpectToken(s, TokenCode::tkEq, ErrorCode::ExpectedAssignment);
        SetVarAt(s, name, Expression(s, 0), TokenMemo::VarOf(*entry));
        return;
    }
    const AnsiString name(s.TokenText); // the next scan overwrites the scanner's buffer
    NextToken(s);
    ExpectToken(s, TokenCode::tkEq, ErrorCode::ExpectedAssignment);
    Variant value = Expression(s, 0);
    SetVar(s, name.View(), value);
}

void MessageStatement(State& s) {
    const int32_t keywordPos = TokenStart(s);
    Variant value = Expression(s, 0);
    s.Host->MessageAt(rtl::VarToStr(value), keywordPos);
    // Stopped while its box was open: the run ends at this statement.
    if (StopWanted(s)) RaiseAt(s, keywordPos, rtl::RtlError::Interrupted);
}

void IfStatement(State& s) {
    const int32_t keywordPos = TokenStart(s);
    const int32_t conditionPos = s.Pos;
    Variant condition = Expression(s, 0);
    ExpectToken(s, TokenCode::tkThen, ErrorCode::MissingThen);
    const int32_t thenPos = s.Pos;
    const IfEnds block = IfBlockOf(s, keywordPos);
    if (Holds(s, keywordPos, conditionPos, condition))
        RunFrom(s, thenPos);
    else if (block.ElsePos != 0)
        RunFrom(s, block.ElsePos);
    ContinueAt(s, block.EndPos);
}

void WhileStatement(State& s) {
    const int32_t keywordPos = TokenStart(s);
    const int32_t conditionPos = s.Pos;
    Variant condition = Expression(s, 0);
    ExpectToken(s, TokenCode::tkLoop, ErrorCode::MissingLoop);
    const int32_t bodyPos = s.Pos;
    const int32_t endPos = LoopEndOf(s, bodyPos);
    while (Holds(s, keywordPos, conditionPos, condition)) {
        CheckInterrupt(s);
        RunFrom(s, bodyPos);
        s.Pos = conditionPos;
        StatementPoint(s, keywordPos, true, true); // each round comes back to the ПОКА
        condition = Expression(s, 0);
    }
    ContinueAt(s, endPos);
}

} // namespace ruscript
