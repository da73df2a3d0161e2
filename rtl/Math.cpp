#include "rtl/Math.h"

#include <cmath>

#include "rtl/RuntimeError.h"

namespace rtl {

double CheckedReal(double value) {
    if (!std::isfinite(value)) RaiseRuntimeError(RtlError::Overflow);
    return value;
}

double IntPower(double base, int32_t exponent) {
    if (base == 0 && exponent < 0) RaiseRuntimeError(RtlError::DivisionByZero);
    auto n = static_cast<uint64_t>(exponent < 0 ? -static_cast<int64_t>(exponent) : exponent);
    double result = 1, square = base;
    for (; n != 0; n >>= 1) {
        if (n & 1) result *= square;
        if (n > 1) square *= square;
    }
    if (exponent < 0) result = 1 / result;
    return CheckedReal(result);
}

double Power(double base, double exponent) {
    if (base == 0 && exponent < 0) RaiseRuntimeError(RtlError::DivisionByZero);
    if (base < 0 && exponent != std::trunc(exponent)) RaiseRuntimeError(RtlError::FractionalPower);
    return CheckedReal(std::pow(base, exponent));
}

} // namespace rtl
