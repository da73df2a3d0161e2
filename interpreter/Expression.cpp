/*
 * Evaluates an expression while reading its tokens, with no tree built between. Evaluate reads one
 * operand through Primary, then folds each following operator into the same value, recursing for
 * the right side; parentheses, unary operators and function arguments lead back into it through
 * Operand. Arithmetic is tried in place first, and the value operations take over what that
 * declines. On return the first token after the expression is current, which is how callers find a
 * closing bracket or the next operator.
 */
#include "interpreter/Expression.h"

#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/InPlace.h"
#include "interpreter/Operations.h"
#include "interpreter/Stepping.h"
#include "interpreter/VarTable.h"

namespace ruscript {
namespace {

template <class Lex, bool Stepping> void CallFunction(State& s, TokenCode code, Variant& value);

// A value produced by the text from `start` to `end`: a pause point when stepping.
template <bool Stepping> void Produced(State& s, int32_t start, int32_t end, const Variant& value) {
    if constexpr (Stepping) {
        // Kept for an enclosing operator: by the time it reports its own value, s.Pos has moved
        // past the token after the operand.
        s.Pauses.ValueEnd = end;
        PauseAtValue(s, start, end, value);
    }
}

// Step 2 of an expression: one operand, starting at the current token, into `value` (empty).
template <class Lex, bool Stepping>
[[gnu::always_inline]] inline void Primary(State& s, Variant& value) {
    switch (s.Token) {
    case TokenCode::tkIdent:
        value.SetCopyOf(GetVarAt(s, TokenText(s), Lex::VarSlot(s)));
        Produced<Stepping>(s, TokenStart(s), s.Pos, value);
        Lex::Next(s);
        return;
    case TokenCode::tkString:
        value = StringValue(s, TokenStart(s), TokenText(s));
        Produced<Stepping>(s, TokenStart(s), s.Pos, value);
        Lex::Next(s);
        return;
    case TokenCode::tkNumber:
        value.SetNumberReal(Lex::Number(s));
        Produced<Stepping>(s, TokenStart(s), s.Pos, value);
        Lex::Next(s);
        return;
    case TokenCode::tkNot:
    case TokenCode::tkMinus: {
        const int32_t start = KeywordStart(s);
        const TokenCode code = s.Token;
        Variant operand;
        Operand<Lex, Stepping>(s, Priority(code), operand);
        // A string, or an integer whose negation does not fit such as -2147483648, is left to
        // UnaryOperation.
        if (!UnaryOfNumber(value, code, operand)) value = UnaryOperation(s, start, code, operand);
        Produced<Stepping>(s, start, s.Pauses.ValueEnd, value);
        return;
    }
    case TokenCode::tkLParen:
        Operand<Lex, Stepping>(s, 0, value);
        ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
        if constexpr (Stepping) s.Pauses.ValueEnd = s.Pos; // the value's text takes the ")"
        Lex::Next(s);
        return;
    default: {
        // Empty brackets "()" end here, with ")" as the token that cannot start an operand.
        if (!IsFunction(s.Token)) RaiseInterpError(s, ErrorCode::ExpectedExpression, TokenStart(s));
        const int32_t start = KeywordStart(s);
        CallFunction<Lex, Stepping>(s, s.Token, value);
        Produced<Stepping>(s, start, s.Pos, value);
        Lex::Next(s);
        return;
    }
    }
}

// Entered on a built-in function's name; returns with the closing ")" current.
template <class Lex, bool Stepping> void CallFunction(State& s, TokenCode code, Variant& value) {
    const int32_t namePos = KeywordStart(s);
    Lex::Next(s);
    ExpectToken(s, TokenCode::tkLParen, ErrorCode::ExpectedOpenParen);
    Variant argument;
    Operand<Lex, Stepping>(s, 0, argument);
    // Computed before the ")" is checked, so a fault of the function comes ahead of a missing
    // bracket.
    if (!FunctionOfNumber(value, code, argument)) value = FunctionValue(s, namePos, code, argument);
    ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
}

} // namespace

template <class Lex, bool Stepping> void Evaluate(State& s, int32_t minPriority, Variant& value) {
    DepthGuard guard(s);
    int32_t start = 0;
    if (Stepping || !Shortcuts<Lex>::FirstOperand(s, value)) {
        Lex::Next(s);
        if constexpr (Stepping) start = TokenStart(s);
        Primary<Lex, Stepping>(s, value);
    }
    // Passing the operator's own priority down makes equal operators group from the left: in 8-3-2
    // the right side stops at the second minus, giving 5, then 3.
    for (int32_t priority; (priority = BinaryPriority(s.Token)) > minPriority;) {
        CountTowardsPoll(s);
        const TokenCode code = s.Token;
        // Taken before the right side moves s.Pos; in "5+7" it is 3, from which a fault finds the
        // "+" at 2.
        const int32_t operatorEnd = s.Pos;
        Variant right;
        if constexpr (Stepping) {
            Evaluate<Lex, true>(s, priority, right);
        } else {
            const Variant* var = nullptr;
            double number = 0;
            switch (Shortcuts<Lex>::KnownExpression(s, priority, right, var, number)) {
            // The right side is a variable or a number, applied straight away without filling
            // `right`, so the shared Apply below is skipped.
            case Known::Operand:
                if (var)
                    Apply(s, operatorEnd, value, code, *var);
                else
                    Apply(s, operatorEnd, value, code, number);
                continue;
            case Known::Whole: break;
            case Known::None: Evaluate<Lex, false>(s, priority, right); break;
            }
        }
        Apply(s, operatorEnd, value, code, right);
        // In "1+2*3" the product is reported for positions 3 to 6, then the sum for 1 to 6.
        Produced<Stepping>(s, start, s.Pauses.ValueEnd, value);
    }
}

// The template's body is visible only here, so a further lexer needs its own two lines to link.
template void Evaluate<ScanningLexer, false>(State&, int32_t, Variant&);
template void Evaluate<ScanningLexer, true>(State&, int32_t, Variant&);
template void Evaluate<RecallingLexer, false>(State&, int32_t, Variant&);
template void Evaluate<RecallingLexer, true>(State&, int32_t, Variant&);

} // namespace ruscript
