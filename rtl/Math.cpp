#include "rtl/Math.h"

#include <cmath>

#include "rtl/RuntimeError.h"

namespace rtl {

double CheckedReal(double value) {
    if (!std::isfinite(value)) RaiseRuntimeError(RtlError::Overflow);
    return value;
}

namespace {

// base ^ n by repeated squaring.
double SquaredPower(double base, uint64_t n) {
    double result = 1, square = base;
    for (; n != 0; n >>= 1) {
        if (n & 1) result *= square;
        if (n > 1) square *= square;
    }
    return result;
}

} // namespace

// A negative exponent is 1 / b^n while b^n is a finite nonzero real; where b^n overflows or
// underflows on the way although the power itself need not, the library's correctly rounded
// power gives it (2^-1074, the smallest subnormal, rather than 0).
double IntPower(double base, int32_t exponent) {
    if (base == 0 && exponent < 0) RaiseRuntimeError(RtlError::DivisionByZero);
    return CheckedReal(UncheckedIntPower(base, exponent));
}

double UncheckedIntPower(double base, int32_t exponent) {
    if (exponent >= 0) return SquaredPower(base, static_cast<uint64_t>(exponent));
    const double denominator = SquaredPower(base, static_cast<uint64_t>(-int64_t{exponent}));
    if (std::isfinite(denominator) && denominator != 0) return 1 / denominator;
    return std::pow(base, static_cast<double>(exponent));
}

double Power(double base, double exponent) {
    if (base == 0 && exponent < 0) RaiseRuntimeError(RtlError::DivisionByZero);
    if (base < 0 && exponent != std::trunc(exponent)) RaiseRuntimeError(RtlError::FractionalPower);
    return CheckedReal(std::pow(base, exponent));
}

} // namespace rtl
