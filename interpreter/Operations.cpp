#include "interpreter/Operations.h"

#include <cmath>
#include <limits>
#include <new>

#include "interpreter/Guards.h"
#include "interpreter/Words.h"
#include "rtl/Math.h"
#include "rtl/NumberText.h"

namespace ruscript {
namespace {

// An exponent within 1e-10 of a whole number is taken as that number (repeated squaring, exact
// for small powers); a real one goes to the library's power.
Variant PowerOf(const Variant& base, const Variant& exponent) {
    int32_t n = rtl::VarToInt(exponent);
    Variant fraction = exponent;
    rtl::VarSub(fraction, Variant::Integer(n));
    if (std::fabs(rtl::VarToReal(fraction)) > 1e-10)
        return Variant::Real(rtl::Power(rtl::VarToReal(base), rtl::VarToReal(exponent)));
    return Variant::Real(rtl::IntPower(rtl::VarToReal(base), n));
}

} // namespace

void RaiseAt(State& s, int32_t position, rtl::RtlError id) {
    AtOperation(s, position);
    rtl::RaiseRuntimeError(id);
}

double NumberValue(State& s, int32_t position, std::string_view literal) {
    AtOperation(s, position);
    return rtl::StrToFloat(literal); // "1.2.3" fails here, every time it is read
}

Variant StringValue(State& s, int32_t position, std::string_view literal) {
    AtOperation(s, position);
    // The literal's bytes stay in Source for the whole run; a copy of the value owns them.
    return Variant::Literal(literal.substr(1, literal.size() - 2));
}

Variant FunctionValue(State& s, int32_t position, TokenCode function, const Variant& argument) {
    AtOperation(s, position);
    Variant value;
    WordOf(function).Compute(value, argument, Faults::Loudly);
    return value;
}

Variant UnaryOperation(State& s, int32_t position, TokenCode code, const Variant& operand) {
    AtOperation(s, position);
    if (code == TokenCode::tkNot) return Variant::Integer(rtl::VarToInt(operand) == 0 ? 1 : 0);
    Variant value = operand;
    rtl::VarNeg(value);
    return value;
}

namespace {

void ApplyBinaryAt(Variant& left, TokenCode code, const Variant& right) {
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

} // namespace

// Memory that runs out in the operation (a "+" that joins two long strings) is its own R9,
// reported at the operator as the string bound's is, not at whatever token the lexer has
// reached.
void ApplyBinary(State& s, int32_t position, Variant& left, TokenCode code, const Variant& right) {
    AtOperation(s, position);
    try {
        ApplyBinaryAt(left, code, right);
    } catch (const std::bad_alloc&) {
        rtl::RaiseRuntimeError(rtl::RtlError::OutOfMemory);
    }
}

// PowerOf for two reals, where each of its steps is known to pass: the exponent's whole part
// fits an integer, the base is not 0 under a negative exponent nor negative under a fractional
// one. A NaN for the rest leaves it to PowerOf, which raises the fault at its place.
double PowerOfReals(double a, double b) {
    const double whole = std::trunc(b);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return kNaN; // R4 in VarToInt
    const auto n = static_cast<int32_t>(whole);
    if (std::fabs(b - n) > 1e-10) {
        if ((a == 0 && b < 0) || (a < 0 && b != whole)) return kNaN; // R2, R5
        return std::pow(a, b);
    }
    if (a == 0 && n < 0) return kNaN; // R2
    return rtl::UncheckedIntPower(a, n);
}

bool ConvertedCondition(State& s, int32_t position, const Variant& condition) {
    AtOperation(s, position);
    return rtl::VarToBool(condition);
}

} // namespace ruscript
