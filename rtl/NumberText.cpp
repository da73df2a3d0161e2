#include "rtl/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <string>
#endif

#include "rtl/RuntimeError.h"

namespace rtl {
namespace {

#if defined(__cpp_lib_to_chars)
using std::from_chars;
using std::to_chars;
#else
// A library without the floating forms of from_chars and to_chars (emscripten's libc++) has a
// C library whose strtod and printf are correctly rounded and, having no locales, always read
// and write ".": the same results, with from_chars' reports of a value out of range (zero or
// infinite from a number that is neither; a subnormal value is in range).
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format) {
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    const char* ptr = first + (end - text.c_str());
    if (ptr == first) return {first, std::errc::invalid_argument};
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed)))
        return {ptr, std::errc::result_out_of_range};
    value = parsed;
    return {ptr, std::errc()};
}
using std::to_chars;
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format,
                              int precision) {
    const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*e", precision, value);
    if (n < 0 || n >= last - first) return {last, std::errc::value_too_large};
    return {first + n, std::errc()};
}
#endif

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}
bool IsDigitChar(char ch) {
    return ch >= '0' && ch <= '9';
}

// The checked form of a number: where the text that from_chars reads starts and ends, its
// sign, and its rough decimal magnitude, which tells overflow from underflow.
struct NumberShape {
    size_t begin = 0, end = 0;
    bool negative = false;
    bool ok = false;
    long magnitude = 0;
};

// Accepts blanks, a sign, digits with at most one point, an exponent and blanks again. Every early
// return leaves ok false, so begin and end count only when ok is true.
NumberShape Shape(std::string_view s) {
    NumberShape shape;
    size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i]))
        ++i;
    // The sign is kept out of the range because from_chars does not accept a plus.
    if (i < n && (s[i] == '+' || s[i] == '-')) shape.negative = s[i++] == '-';
    shape.begin = i;
    long digits = 0, points = 0, intSignificant = 0, fracZeros = 0;
    bool seenNonZero = false;
    for (; i < n && (IsDigitChar(s[i]) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            if (++points > 1) return shape;
            continue;
        }
        ++digits;
        seenNonZero = seenNonZero || s[i] != '0';
        if (points == 0 && seenNonZero) ++intSignificant;
        if (points == 1 && !seenNonZero) ++fracZeros;
    }
    if (digits == 0) return shape;
    long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) negExp = s[i++] == '-';
        size_t expStart = i;
        // Stops growing past a million so that a long exponent cannot overflow, yet still consumes
        // its digits.
        for (; i < n && IsDigitChar(s[i]); ++i)
            if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
        if (i == expStart) return shape;
        if (negExp) exponent = -exponent;
    }
    shape.end = i;
    while (i < n && IsBlank(s[i]))
        ++i;
    shape.ok = i == n;
    // A nonzero value lies below 10^magnitude and at or above a tenth of that: 123 gives 3, 0.001
    // gives -2.
    shape.magnitude = intSignificant > 0 ? intSignificant + exponent : exponent - fracZeros;
    return shape;
}

// Digits with at most one point and at most 15 digits in all: the digits as an integer are
// exact in a double, and so is a power of ten up to 1e15, so one division rounds correctly.
bool FastDecimal(std::string_view s, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Fifteen digits and a point are the longest text this path takes.
    if (s.size() > 16) return false;
    const char* p = s.data();
    const char* const end = p + s.size();
    uint64_t digits = 0;
    auto readDigits = [&] {
        const char* start = p;
        // A character below '0' wraps to a huge unsigned number, so one comparison tests both
        // ends.
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
        return p - start;
    };
    const auto whole = readDigits();
    ptrdiff_t fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        fraction = readDigits();
    }
    // A sign, blank or exponent stops the reading early and sends the text to the slow path.
    if (p != end || whole + fraction == 0 || whole + fraction > 15) return false;
    // 12.50 is read as 1250 with two fraction digits, then divided by 100.
    value = static_cast<double>(digits);
    if (fraction > 0) value /= kPowers[fraction];
    return true;
}

} // namespace

NumberParse ParseNumber(std::string_view text, double& value) {
    if (FastDecimal(text, value)) return NumberParse::Ok;
    NumberShape shape = Shape(text);
    if (!shape.ok) return NumberParse::NotANumber;
    const char* first = text.data() + shape.begin;
    const char* last = text.data() + shape.end;
    double parsed = 0;
    auto [ptr, ec] = from_chars(first, last, parsed, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (shape.magnitude > 0) return NumberParse::OutOfRange;
        parsed = 0; // a value too small for a real is zero
    } else if (ec != std::errc() || ptr != last) {
        return NumberParse::NotANumber;
    }
    value = shape.negative ? -parsed : parsed;
    return NumberParse::Ok;
}

double StrToFloat(std::string_view text) {
    double value = 0;
    switch (ParseNumber(text, value)) {
    case NumberParse::Ok: return value;
    case NumberParse::OutOfRange: RaiseRuntimeError(RtlError::Overflow);
    case NumberParse::NotANumber: break;
    }
    RaiseRuntimeError(RtlError::NotANumber, text);
}

namespace {

std::string RealText(double value) {
    if (value == 0) return "0";
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char buffer[24];
        auto result = to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
        return std::string(buffer, result.ptr);
    }
    // d.dddddddddddddde±x: 15 significant digits, correctly rounded, locale-free.
    char buffer[40];
    auto result =
        to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    std::string_view sci(buffer, result.ptr - buffer);
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t e = sci.find('e');
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
    std::string digits;
    for (char ch : sci.substr(0, e))
        if (ch != '.') digits += ch;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out(negative ? 1 : 0, '-');
    std::string_view d = digits;
    if (exponent >= -5 && exponent <= 14) {
        if (exponent < 0) {
            out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(d);
            return out;
        }
        const auto intLen = static_cast<size_t>(exponent) + 1;
        if (d.size() <= intLen) return out.append(d).append(intLen - d.size(), '0');
        return out.append(d.substr(0, intLen)).append(1, '.').append(d.substr(intLen));
    }
    out.append(d.substr(0, 1));
    if (d.size() > 1) out.append(1, '.').append(d.substr(1));
    return out.append(1, 'E').append(std::to_string(exponent));
}

} // namespace

AnsiString FloatToText(double value) {
    return AnsiString(RealText(value));
}

} // namespace rtl
