#include "interpreter/Expression.h"

#include <array>

#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/Operations.h"
#include "interpreter/Stepping.h"
#include "interpreter/VarTable.h"

namespace ruscript {
namespace {

// By code minus 13: ИЛИ И НЕ = <> <= >= < > + - * / ^
constexpr std::array<int32_t, 14> Priorities = {1, 1, 2, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 6};

template <bool Stepping> Variant CallFunction(State& s, TokenCode code);

// A value produced by the text from `start` to `end`: a pause point when stepping.
template <bool Stepping> void Produced(State& s, int32_t start, int32_t end, const Variant& value) {
    if constexpr (Stepping) {
        s.Pauses.ValueEnd = end;
        PauseAtValue(s, start, end, value);
    }
}

// Step 2 of an expression: one operand, starting at the current token.
template <bool Stepping> Variant Primary(State& s) {
    const int32_t start = TokenStart(s);
    switch (s.Token) {
    case TokenCode::tkIdent: {
        Variant value = s.TokenEntry ? GetVarAt(s, s.TokenText, TokenMemo::VarOf(*s.TokenEntry))
                                     : GetVar(s, s.TokenText);
        Produced<Stepping>(s, start, s.Pos, value);
        NextToken(s);
        return value;
    }
    case TokenCode::tkString: {
        Variant value = StringValue(s, start, s.TokenText);
        Produced<Stepping>(s, start, s.Pos, value);
        NextToken(s);
        return value;
    }
    case TokenCode::tkNumber: {
        Variant value = NumberValue(s, start, s.TokenText, s.TokenEntry);
        Produced<Stepping>(s, start, s.Pos, value);
        NextToken(s);
        return value;
    }
    case TokenCode::tkInt:
    case TokenCode::tkAbs: {
        Variant value = CallFunction<Stepping>(s, s.Token);
        Produced<Stepping>(s, start, s.Pos, value);
        NextToken(s);
        return value;
    }
    case TokenCode::tkNot:
    case TokenCode::tkMinus: {
        TokenCode code = s.Token;
        Variant operand = Evaluate<Stepping>(s, Priority(code));
        Variant value = UnaryOperation(s, start, code, operand);
        Produced<Stepping>(s, start, s.Pauses.ValueEnd, value);
        return value;
    }
    case TokenCode::tkLParen: {
        Variant value = Evaluate<Stepping>(s, 0);
        ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
        if constexpr (Stepping) s.Pauses.ValueEnd = s.Pos; // the value's text takes the ")"
        NextToken(s);
        return value;
    }
    default: RaiseInterpError(s, ErrorCode::ExpectedExpression, start);
    }
}

// The right operand of the operator just read, whose priority is `priority`, when it is one
// token that the memo knows whole (a variable with its index, a number with its value) and the
// token after it, also known, binds no tighter: what Expression(priority) would give, read
// without the call. Its level of nesting is checked where that call would check it; the
// variable is used where it stands (`scratch` holds a number). Otherwise nothing is read.
const Variant* SimpleRightOperand(State& s, int32_t priority, Variant& scratch) {
    if (!s.Remember) return nullptr;
    TokenMemo::Entry* operand = s.Memo.Find(s.Pos);
    if (!operand) return nullptr;
    TokenMemo::Entry* after = s.Memo.Find(operand->End);
    if (!after || (IsBinaryOperator(after->Token()) && Priority(after->Token()) > priority))
        return nullptr;
    const Variant* value;
    if (operand->Token() == TokenCode::tkIdent && TokenMemo::VarOf(*operand) >= 0) {
        value = &s.Vars[static_cast<size_t>(TokenMemo::VarOf(*operand))].Value;
    } else if (operand->Token() == TokenCode::tkNumber && (operand->Flags & TokenMemo::kHasValue)) {
        scratch = Variant::Real(operand->Value);
        value = &scratch;
    } else {
        return nullptr;
    }
    { DepthGuard level(s); }
    RecallToken(s, *operand);
    RecallToken(s, *after);
    return value;
}

void Apply(State& s, int32_t operatorPos, Variant& left, TokenCode code, const Variant& right) {
    if (!ApplyToReals(left, code, right)) ApplyBinary(s, operatorPos, left, code, right);
}

} // namespace

template <bool Stepping> Variant Evaluate(State& s, int32_t minPriority) {
    DepthGuard guard(s);
    NextToken(s);
    const int32_t start = TokenStart(s);
    Variant value = Primary<Stepping>(s);
    while (IsBinaryOperator(s.Token) && Priority(s.Token) > minPriority) {
        TokenCode code = s.Token;
        int32_t operatorPos = TokenStart(s);
        if constexpr (!Stepping) {
            Variant scratch;
            if (const Variant* right = SimpleRightOperand(s, Priority(code), scratch)) {
                Apply(s, operatorPos, value, code, *right);
                continue;
            }
        }
        Variant right = Evaluate<Stepping>(s, Priority(code));
        Apply(s, operatorPos, value, code, right);
        Produced<Stepping>(s, start, s.Pauses.ValueEnd, value);
    }
    return value;
}

template Variant Evaluate<false>(State& s, int32_t minPriority);
template Variant Evaluate<true>(State& s, int32_t minPriority);

namespace {

// Entered on ЦЕЛ or АБС; returns with the closing ")" current.
template <bool Stepping> Variant CallFunction(State& s, TokenCode code) {
    int32_t namePos = TokenStart(s);
    NextToken(s);
    ExpectToken(s, TokenCode::tkLParen, ErrorCode::ExpectedOpenParen);
    Variant argument = Evaluate<Stepping>(s, 0);
    Variant value = FunctionValue(s, namePos, code, argument);
    ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
    return value;
}

} // namespace

int32_t Priority(TokenCode code) {
    return Priorities[CodeOf(code) - CodeOf(TokenCode::tkOr)];
}

} // namespace ruscript
