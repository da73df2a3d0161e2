#include "interpreter/Expression.h"

#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Operations.h"
#include "interpreter/Stepping.h"
#include "interpreter/VarTable.h"

namespace ruscript {
namespace {

template <class Lex, bool Stepping> Variant CallFunction(State& s, TokenCode code);

// A value produced by the text from `start` to `end`: a pause point when stepping.
template <bool Stepping> void Produced(State& s, int32_t start, int32_t end, const Variant& value) {
    if constexpr (Stepping) {
        s.Pauses.ValueEnd = end;
        PauseAtValue(s, start, end, value);
    }
}

// Step 2 of an expression: one operand, starting at the current token.
template <class Lex, bool Stepping> Variant Primary(State& s) {
    const int32_t start = TokenStart(s);
    switch (s.Token) {
    case TokenCode::tkIdent: {
        Variant value = GetVarAt(s, TokenText(s), Lex::VarSlot(s));
        Produced<Stepping>(s, start, s.Pos, value);
        Lex::Next(s);
        return value;
    }
    case TokenCode::tkString: {
        Variant value = StringValue(s, start, TokenText(s));
        Produced<Stepping>(s, start, s.Pos, value);
        Lex::Next(s);
        return value;
    }
    case TokenCode::tkNumber: {
        Variant value = Variant::Real(Lex::Number(s, start));
        Produced<Stepping>(s, start, s.Pos, value);
        Lex::Next(s);
        return value;
    }
    case TokenCode::tkInt:
    case TokenCode::tkAbs: {
        Variant value = CallFunction<Lex, Stepping>(s, s.Token);
        Produced<Stepping>(s, start, s.Pos, value);
        Lex::Next(s);
        return value;
    }
    case TokenCode::tkNot:
    case TokenCode::tkMinus: {
        TokenCode code = s.Token;
        Variant operand = Evaluate<Lex, Stepping>(s, Priority(code));
        Variant value = UnaryOperation(s, start, code, operand);
        Produced<Stepping>(s, start, s.Pauses.ValueEnd, value);
        return value;
    }
    case TokenCode::tkLParen: {
        Variant value = Evaluate<Lex, Stepping>(s, 0);
        ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
        if constexpr (Stepping) s.Pauses.ValueEnd = s.Pos; // the value's text takes the ")"
        Lex::Next(s);
        return value;
    }
    default: RaiseInterpError(s, ErrorCode::ExpectedExpression, start);
    }
}

// Entered on ЦЕЛ or АБС; returns with the closing ")" current.
template <class Lex, bool Stepping> Variant CallFunction(State& s, TokenCode code) {
    int32_t namePos = TokenStart(s);
    Lex::Next(s);
    ExpectToken(s, TokenCode::tkLParen, ErrorCode::ExpectedOpenParen);
    Variant argument = Evaluate<Lex, Stepping>(s, 0);
    Variant value = FunctionValue(s, namePos, code, argument);
    ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
    return value;
}

} // namespace

template <class Lex, bool Stepping> Variant Evaluate(State& s, int32_t minPriority) {
    DepthGuard guard(s);
    Lex::Next(s);
    const int32_t start = TokenStart(s);
    Variant value = Primary<Lex, Stepping>(s);
    for (int32_t priority; (priority = BinaryPriority(s.Token)) > minPriority;) {
        CountTowardsPoll(s);
        const TokenCode code = s.Token;
        const int32_t operatorPos = TokenStart(s);
        if constexpr (!Stepping) {
            const Variant* var;
            double number;
            if (Lex::SimpleOperand(s, priority, var, number)) {
                if (var)
                    Apply(s, operatorPos, value, code, *var);
                else
                    Apply(s, operatorPos, value, code, number);
                continue;
            }
        }
        Variant right = Evaluate<Lex, Stepping>(s, priority);
        Apply(s, operatorPos, value, code, right);
        Produced<Stepping>(s, start, s.Pauses.ValueEnd, value);
    }
    return value;
}

template Variant Evaluate<ScanningLexer, false>(State& s, int32_t minPriority);
template Variant Evaluate<ScanningLexer, true>(State& s, int32_t minPriority);
template Variant Evaluate<RecallingLexer, false>(State& s, int32_t minPriority);
template Variant Evaluate<RecallingLexer, true>(State& s, int32_t minPriority);

} // namespace ruscript
