#include "interpreter/Expression.h"

#include <array>

#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/Operations.h"
#include "interpreter/VarTable.h"

namespace ruscript {
namespace {

// By code minus 13: ИЛИ И НЕ = <> <= >= < > + - * / ^
constexpr std::array<int32_t, 14> Priorities = {1, 1, 2, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 6};

bool IsBinaryOperator(TokenCode code) {
    return code >= TokenCode::tkOr && code <= TokenCode::tkPower && code != TokenCode::tkNot;
}

// Step 2 of an expression: one operand, starting at the current token.
Variant Primary(State& s) {
    const int32_t start = TokenStart(s);
    switch (s.Token) {
    case TokenCode::tkIdent: {
        Variant value = s.TokenEntry ? GetVarAt(s, s.TokenText, TokenMemo::VarOf(*s.TokenEntry))
                                     : GetVar(s, s.TokenText);
        NextToken(s);
        return value;
    }
    case TokenCode::tkString: {
        Variant value = StringValue(s, start, s.TokenText);
        NextToken(s);
        return value;
    }
    case TokenCode::tkNumber: {
        Variant value = NumberValue(s, start, s.TokenText, s.TokenEntry);
        NextToken(s);
        return value;
    }
    case TokenCode::tkInt:
    case TokenCode::tkAbs: {
        Variant value = CallFunction(s, s.Token);
        NextToken(s);
        return value;
    }
    case TokenCode::tkNot:
    case TokenCode::tkMinus: {
        TokenCode code = s.Token;
        Variant operand = Expression(s, Priority(code));
        return UnaryOperation(s, start, code, operand);
    }
    case TokenCode::tkLParen: {
        Variant value = Expression(s, 0);
        ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
        NextToken(s);
        return value;
    }
    default: RaiseInterpError(s, ErrorCode::ExpectedExpression, start);
    }
}

} // namespace

int32_t Priority(TokenCode code) {
    return Priorities[CodeOf(code) - CodeOf(TokenCode::tkOr)];
}

namespace {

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

} // namespace

Variant Expression(State& s, int32_t minPriority) {
    DepthGuard guard(s);
    NextToken(s);
    Variant value = Primary(s);
    while (IsBinaryOperator(s.Token) && Priority(s.Token) > minPriority) {
        TokenCode code = s.Token;
        int32_t operatorPos = TokenStart(s);
        Variant scratch;
        if (const Variant* right = SimpleRightOperand(s, Priority(code), scratch)) {
            if (!ApplyToReals(value, code, *right))
                ApplyBinary(s, operatorPos, value, code, *right);
            continue;
        }
        Variant right = Expression(s, Priority(code));
        if (!ApplyToReals(value, code, right)) ApplyBinary(s, operatorPos, value, code, right);
    }
    return value;
}

Variant CallFunction(State& s, TokenCode code) {
    int32_t namePos = TokenStart(s);
    NextToken(s);
    ExpectToken(s, TokenCode::tkLParen, ErrorCode::ExpectedOpenParen);
    Variant argument = Expression(s, 0);
    Variant value = FunctionValue(s, namePos, code, argument);
    ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
    return value;
}

} // namespace ruscript
