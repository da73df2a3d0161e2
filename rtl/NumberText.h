// Numbers as text: parsing (number literals and strings used as numbers) and reals written out.
#pragma once

#include <string_view>

#include "rtl/AnsiString.h"

namespace rtl {

enum class NumberParse { Ok, NotANumber, OutOfRange };

// Blanks, an optional sign, digits with at most one point, an optional exponent, blanks.
// The point is always "."; a value beyond the range of a real is OutOfRange.
NumberParse ParseNumber(std::string_view text, double& value);

// ParseNumber or the error: R1 for a text that is not a number, R3 for one out of range.
double StrToFloat(std::string_view text);

// A whole number below 1e15 in magnitude as an integer, anything else with 15 significant
// digits, plain from 1e-5 up to 1e15 and scientific ("1.5E20", "1E-6") beyond.
AnsiString FloatToText(double value);

} // namespace rtl
