/*
 * Tests the two directions between doubles and text: ParseNumber and StrToFloat read, FloatToText
 * writes. Reading distinguishes text that is no number from a number too large to hold, and
 * StrToFloat turns these two outcomes into different messages. Writing keeps at most 15
 * significant digits, so a value written and read back may differ slightly, and at the very top of
 * the range it may not read back at all.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/NumberText.h"

using namespace rtl;
using testing_support::ErrorOf;

// Spaces and tabs may surround the number but a line feed may not, and nothing may stand between
// the sign and the digits. Too small and too large are treated differently: 1e-400 reads as 0,
// while 1e400 is out of range. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes
// to the even one, 9007199254740992.
TEST(ParseNumber, AcceptsExactlyTheNumberForm) {
    struct Row {
        std::string text;
        NumberParse result;
        double value;
    } rows[] = {
        {"5", NumberParse::Ok, 5},
        {"5.", NumberParse::Ok, 5},
        {".5", NumberParse::Ok, 0.5},
        {" \t-1.5e3 \t", NumberParse::Ok, -1500},
        {"+2", NumberParse::Ok, 2},
        {"1E-2", NumberParse::Ok, 0.01},
        {"1e+5", NumberParse::Ok, 1e5},
        {"007", NumberParse::Ok, 7},
        {"123456789012345", NumberParse::Ok, 123456789012345},
        {"1234567890123.45", NumberParse::Ok, 1234567890123.45},
        {"9007199254740993", NumberParse::Ok, 9007199254740992}, // 16 digits: rounded to even
        {"0.1234567890123456", NumberParse::Ok, 0.1234567890123456},
        {"0.1", NumberParse::Ok, 0.1},
        {"1e-400", NumberParse::Ok, 0},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         NumberParse::Ok, 0},
        {"1" + std::string(400, '0'), NumberParse::OutOfRange, 0},
        {"1e400", NumberParse::OutOfRange, 0},
        {"1.2.3", NumberParse::NotANumber, 0},
        {"1,5", NumberParse::NotANumber, 0},
        {"", NumberParse::NotANumber, 0},
        {" ", NumberParse::NotANumber, 0},
        {".", NumberParse::NotANumber, 0},
        {"abc", NumberParse::NotANumber, 0},
        {"1e", NumberParse::NotANumber, 0},
        {"e5", NumberParse::NotANumber, 0},
        {"- 5", NumberParse::NotANumber, 0},
        {"1 2", NumberParse::NotANumber, 0},
        {"0x10", NumberParse::NotANumber, 0},
        {"inf", NumberParse::NotANumber, 0},
        {"nan", NumberParse::NotANumber, 0},
        {"\n5", NumberParse::NotANumber, 0},
        {"--5", NumberParse::NotANumber, 0},
    };
    for (const auto& row : rows) {
        // A value that no row expects, so a parser that reports Ok without storing a number is
        // caught. For the other results the stored value is left unchecked.
        double value = -99;
        EXPECT_EQ(ParseNumber(row.text, value), row.result) << row.text;
        if (row.result == NumberParse::Ok) {
            EXPECT_EQ(value, row.value) << row.text;
        }
    }
}

TEST(StrToFloat, RaisesNotANumberOrOverflow) {
    EXPECT_EQ(StrToFloat("2.5"), 2.5);
    EXPECT_EQ(ErrorOf([] { StrToFloat("1.2.3"); }), "'1.2.3' не является числом");
    EXPECT_EQ(ErrorOf([] { StrToFloat("1e999"); }), "Переполнение при вычислении");
    // The text has 46 characters; the message quotes the first 40 and marks the cut with dots,
    // which keeps a long input from flooding it.
    EXPECT_EQ(ErrorOf([] { StrToFloat(std::string(45, '7') + "x"); }),
              "'" + std::string(40, '7') + "...' не является числом");
}

// Plain digits are used from 0.00001 up to below 1E15 and an exponent outside that range, so
// 999999999999999 is plain while 1e15 is not. The limit of 15 digits turns 0.1 + 0.2 into 0.3,
// because its error sits in the 17th digit. Negative zero loses its sign.
TEST(FloatToText, WritesRealsAsSpecified) {
    struct Row {
        double value;
        std::string text;
    } rows[] = {
        {64, "64"},
        {-4, "-4"},
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {std::pow(2, 3.000000001), "8.00000000554518"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1e-6, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {1.5e20, "1.5E20"},
        {1e20, "1E20"},
        {1e15, "1E15"},
        {999999999999999, "999999999999999"},
        {0.1 + 0.2, "0.3"},
        {123456789012345.6, "123456789012346"},
        {1e14 + 0.5, "100000000000000"}, // an exact tie rounds to even
        {2.5, "2.5"},
        {-2147483648.0, "-2147483648"},
        {7999987.000001, "7999987.000001"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        {5e-324, "4.94065645841247E-324"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FloatToText(row.value).Bytes(), row.text) << row.text;
}

// Found by the value fuzzer: the 15-digit text of the largest reals lies past the largest real,
// so it reads back as out of range rather than as a number.
TEST(FloatToText, TheLargestRealsReadBackAsOutOfRange) {
    double value = 0;
    EXPECT_EQ(FloatToText(-1.7976931348623157e308).Bytes(), "-1.79769313486232E308");
    EXPECT_EQ(ParseNumber("-1.79769313486232E308", value), NumberParse::OutOfRange);
    // One unit less in the fifteenth digit is below the largest real again, so this text can be
    // read.
    EXPECT_EQ(ParseNumber(FloatToText(1.79769313486231e308).View(), value), NumberParse::Ok);
}
