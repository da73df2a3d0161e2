#include "interpreter/Statements.h"

#include "interpreter/Errors.h"
#include "interpreter/Expression.h"
#include "interpreter/Guards.h"
#include "interpreter/Host.h"
#include "interpreter/InPlace.h"
#include "interpreter/Stepping.h"
#include "interpreter/VarTable.h"

namespace ruscript {
namespace {

// Runs the statements that follow the keyword read just before the mark.
template <class Lex> void RunFrom(State& s, typename Lex::Mark& mark) {
    Lex::ReadFrom(s, mark);
    Statements<Lex>(s);
}
template <class Lex> void RunFrom(State& s, int32_t position) {
    s.Pos = position;
    Lex::Next(s);
    Statements<Lex>(s);
}

// Goes on after the block's closing keyword, which ends just before `position`.
template <class Lex> void ContinueAt(State& s, int32_t position) {
    s.Pos = position;
    Lex::Next(s);
}

// When stepping, the condition's value is a pause point, over the condition's text.
[[gnu::noinline]] void PauseAtConditionAfter(State& s, int32_t afterKeyword, bool holds) {
    const int32_t start = ScanAt(s.Source.View(), afterKeyword).Start;
    PauseAtCondition(s, start, s.Pauses.ValueEnd, holds);
}

// The condition of ЕСЛИ or ПОКА as a boolean; a failure of the conversion is reported at the
// keyword.
[[gnu::always_inline]] inline bool Holds(State& s, int32_t keywordPos, int32_t afterKeyword,
                                         const Variant& condition) {
    const bool holds = ConditionHolds(s, keywordPos, condition);
    if (s.Pausing) [[unlikely]]
        PauseAtConditionAfter(s, afterKeyword, holds);
    return holds;
}

template <class Lex> [[gnu::always_inline]] inline void AssignStatement(State& s) {
    typename Lex::HeldName name(s);
    Lex::Next(s);
    ExpectToken(s, TokenCode::tkEq, ErrorCode::ExpectedAssignment);
    int32_t& slot = name.Slot();
    if (slot >= 0) { // SetVarAt, the name's text needed only to make the variable
        Variant& target = s.Vars[static_cast<size_t>(slot)].Value;
        if (!s.Pausing && !target.IsString() && Shortcuts<Lex>::AssignKnown(s, target)) return;
        rtl::VarCopy(target, Expression<Lex>(s, 0));
    } else {
        CreateVarAt(s, name.Text(), Expression<Lex>(s, 0), slot);
    }
}

template <class Lex> void MessageStatement(State& s) {
    const int32_t keywordPos = KeywordStart(s);
    Variant value = Expression<Lex>(s, 0);
    s.Host->MessageAt(rtl::VarToStr(value), keywordPos);
    // Stopped while its box was open: the run ends at this statement.
    if (StopWanted(s)) RaiseAt(s, keywordPos, rtl::RtlError::Interrupted);
}

// The condition's value is gone by the time a branch or the body runs, so that a fault from a
// deeper level finds nothing to undo in the statements' frame (see Statements).
template <class Lex> void IfStatement(State& s) {
    const int32_t keywordPos = KeywordStart(s);
    const int32_t conditionPos = s.Pos;
    bool holds;
    BlockEnds block;
    typename Lex::Mark then;
    {
        const Variant condition = Expression<Lex>(s, 0);
        ExpectToken(s, TokenCode::tkThen, ErrorCode::MissingThen);
        then = Lex::Here(s);
        block = Lex::IfBlock(s, keywordPos);
        holds = Holds(s, keywordPos, conditionPos, condition);
    }
    if (holds)
        RunFrom<Lex>(s, then);
    else if (block.ElsePos != 0)
        RunFrom<Lex>(s, block.ElsePos);
    ContinueAt<Lex>(s, block.EndPos);
}

template <class Lex> void WhileStatement(State& s) {
    const int32_t keywordPos = KeywordStart(s);
    const int32_t conditionPos = s.Pos;
    bool holds;
    typename Lex::Mark body;
    int32_t endPos;
    {
        const Variant condition = Expression<Lex>(s, 0);
        ExpectToken(s, TokenCode::tkLoop, ErrorCode::MissingLoop);
        body = Lex::Here(s);
        endPos = Lex::LoopEnd(s, Lex::PositionOf(body));
        holds = Holds(s, keywordPos, conditionPos, condition);
    }
    while (holds) {
        RunFrom<Lex>(s, body);
        s.Pos = conditionPos;
        CheckRound(s, keywordPos); // each round comes back to the ПОКА: a step, a pause point
        holds = Holds(s, keywordPos, conditionPos, Expression<Lex>(s, 0));
    }
    ContinueAt<Lex>(s, endPos);
}

// The statements of one list, at the level that Statements holds.
template <class Lex> [[gnu::noinline]] void StatementList(State& s) {
    for (;;) {
        switch (s.Token) { // each statement is a step, and a pause point when the run pauses
        case TokenCode::tkIdent:
            CheckStatement(s);
            AssignStatement<Lex>(s);
            break;
        case TokenCode::tkMessage:
            CheckStatement(s);
            MessageStatement<Lex>(s);
            break;
        case TokenCode::tkIf:
            CheckStatement(s);
            IfStatement<Lex>(s);
            break;
        case TokenCode::tkWhile:
            CheckStatement(s);
            WhileStatement<Lex>(s);
            break;
        case TokenCode::tkSemicolon: Lex::Next(s); break;
        default: return;
        }
    }
}

} // namespace

// The level's guard in a small frame of its own: a fault from a deeper level stops there to
// undo it and passes the large frame of the statements, which has nothing to undo, without
// stopping (60,000 nested conditionals reach their fault in 1.3 G instructions, not 2.0 G).
template <class Lex> [[gnu::noinline]] void Statements(State& s) {
    DepthGuard guard(s);
    StatementList<Lex>(s);
}

template void Statements<ScanningLexer>(State& s);
template void Statements<RecallingLexer>(State& s);

} // namespace ruscript
