// Powers of reals; neither ever yields an infinity or a NaN.
#pragma once

#include <cstdint>

namespace rtl {

// base ^ exponent by repeated squaring; 0 to a negative power is R2, an infinite result R3.
double IntPower(double base, int32_t exponent);
// The same unchecked, for a base that is not 0 or an exponent that is not negative: it may be
// infinite.
double UncheckedIntPower(double base, int32_t exponent);
// base ^ exponent for a real exponent; also R5 for a negative base and a fractional exponent.
double Power(double base, double exponent);

// R3 unless the value is finite.
double CheckedReal(double value);

} // namespace rtl
