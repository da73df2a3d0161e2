#include "interpreter/Expression.h"

#include <array>
#include <cmath>

#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/VarTable.h"
#include "rtl/Math.h"
#include "rtl/NumberText.h"

namespace ruscript {
namespace {

// By code minus 13: ИЛИ И НЕ = <> <= >= < > + - * / ^
constexpr std::array<int32_t, 14> Priorities = {1, 1, 2, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 6};

bool IsBinaryOperator(TokenCode code) {
    return code >= TokenCode::tkOr && code <= TokenCode::tkPower && code != TokenCode::tkNot;
}

Variant PowerOf(const Variant& base, const Variant& exponent) {
    int32_t n = rtl::VarToInt(exponent);
    Variant fraction = exponent;
    rtl::VarSub(fraction, Variant::Integer(n));
    if (std::fabs(rtl::VarToReal(fraction)) > 1e-10)
        return Variant::Real(rtl::Power(rtl::VarToReal(base), rtl::VarToReal(exponent)));
    return Variant::Real(rtl::IntPower(rtl::VarToReal(base), n));
}

// BinaryOperation in place: `left` becomes the result.
void ApplyBinary(Variant& left, TokenCode code, const Variant& right) {
    using rtl::VarToInt;
    switch (code) {
    case TokenCode::tkOr: left.SetInteger(VarToInt(left) != 0 || VarToInt(right) != 0); return;
    case TokenCode::tkAnd: left.SetInteger(VarToInt(left) != 0 && VarToInt(right) != 0); return;
    case TokenCode::tkEq: left.SetBoolean(rtl::VarCmpEQ(left, right)); return;
    case TokenCode::tkNe: left.SetBoolean(!rtl::VarCmpEQ(left, right)); return;
    case TokenCode::tkLe: left.SetBoolean(!rtl::VarCmpGT(left, right)); return;
    case TokenCode::tkGe: left.SetBoolean(!rtl::VarCmpLT(left, right)); return;
    case TokenCode::tkLt: left.SetBoolean(rtl::VarCmpLT(left, right)); return;
    case TokenCode::tkGt: left.SetBoolean(rtl::VarCmpGT(left, right)); return;
    case TokenCode::tkPlus: rtl::VarAdd(left, right); return;
    case TokenCode::tkMinus: rtl::VarSub(left, right); return;
    case TokenCode::tkMul: rtl::VarMul(left, right); return;
    case TokenCode::tkDiv: rtl::VarDiv(left, right); return;
    case TokenCode::tkPower: left = PowerOf(left, right); return;
    default: return; // not a binary operator: never called so
    }
}

// Step 2 of an expression: one operand, starting at the current token.
Variant Primary(State& s) {
    switch (s.Token) {
    case TokenCode::tkIdent: {
        Variant value = GetVar(s, s.TokenText);
        NextToken(s);
        return value;
    }
    case TokenCode::tkString: {
        s.OpPos = TokenStart(s);
        // The literal's bytes stay in Source for the whole run; a copy of the value owns them.
        Variant value = Variant::Literal(s.TokenText.substr(1, s.TokenText.size() - 2));
        NextToken(s);
        return value;
    }
    case TokenCode::tkNumber: {
        s.OpPos = TokenStart(s);
        Variant value = Variant::Real(rtl::StrToFloat(s.TokenText));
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
        int32_t opPos = TokenStart(s);
        Variant operand = Expression(s, Priority(code));
        s.OpPos = opPos;
        return UnaryOperation(code, operand);
    }
    case TokenCode::tkLParen: {
        Variant value = Expression(s, 0);
        ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
        NextToken(s);
        return value;
    }
    default: RaiseInterpError(s, ErrorCode::ExpectedExpression, TokenStart(s));
    }
}

} // namespace

int32_t Priority(TokenCode code) {
    return Priorities[CodeOf(code) - CodeOf(TokenCode::tkOr)];
}

Variant Expression(State& s, int32_t minPriority) {
    DepthGuard guard(s);
    NextToken(s);
    Variant value = Primary(s);
    while (IsBinaryOperator(s.Token) && Priority(s.Token) > minPriority) {
        TokenCode code = s.Token;
        int32_t opPos = TokenStart(s);
        Variant right = Expression(s, Priority(code));
        s.OpPos = opPos;
        ApplyBinary(value, code, right);
    }
    return value;
}

Variant CallFunction(State& s, TokenCode code) {
    int32_t namePos = TokenStart(s);
    NextToken(s);
    ExpectToken(s, TokenCode::tkLParen, ErrorCode::ExpectedOpenParen);
    Variant argument = Expression(s, 0);
    s.OpPos = namePos;
    int32_t whole = rtl::VarToInt(argument);
    if (code == TokenCode::tkAbs && whole == INT32_MIN)
        rtl::RaiseRuntimeError(rtl::RtlError::OutOfIntegerRange, "2147483648");
    Variant value = Variant::Integer(code == TokenCode::tkAbs && whole < 0 ? -whole : whole);
    ExpectToken(s, TokenCode::tkRParen, ErrorCode::ExpectedCloseParen);
    return value;
}

Variant UnaryOperation(TokenCode code, const Variant& operand) {
    if (code == TokenCode::tkNot) return Variant::Integer(rtl::VarToInt(operand) == 0 ? 1 : 0);
    Variant value = operand;
    rtl::VarNeg(value);
    return value;
}

Variant BinaryOperation(Variant left, TokenCode code, const Variant& right) {
    ApplyBinary(left, code, right);
    return left;
}

} // namespace ruscript
