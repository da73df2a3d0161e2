/*
 * Checks the conversions between CP1251, UTF-8 and UTF-16, then the helpers for case, line breaks
 * and indexing that work on the same byte strings. Valid text has to survive a trip there and
 * back, and text that cannot be converted has to raise an error that names the line. Expected
 * bytes are written out by hand, so a mistake made the same way in both directions would still
 * show.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"
#include "rtl/LineBreaks.h"

using namespace rtl;

TEST(CodePage, EveryByteRoundTripsThroughUtf8AndUtf16) {
    std::string bytes;
    // Starts at 0 and includes 0x98, so neither a zero byte nor the one byte without a CP1251
    // character may be lost.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    const rtl::AnsiString all(bytes);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
    // The longest route, through both Unicode forms and back, catches a pair of conversions that
    // agree only with each other.
    EXPECT_EQ(Utf8ToCp1251(Utf16ToUtf8(Utf8ToUtf16(Cp1251ToUtf8(all)))), all);
}

TEST(CodePage, MapsTheCyrillicLettersAndTheOddBytes) {
    struct Row {
        unsigned char byte;
        char32_t codePoint;
    } rows[] = {{0xC0, 0x0410}, {0xFF, 0x044F}, {0xA8, 0x0401}, {0xB8, 0x0451}, {0x98, 0x0098},
                {0x88, 0x20AC}, {0xB9, 0x2116}, {0xA0, 0x00A0}, {0x41, 0x41},   {0x00, 0x00}};
    // Each pair is checked in both directions. Byte 0x98 maps to the code point of the same
    // number, which keeps the mapping reversible for all 256 bytes.
    for (auto row : rows) {
        EXPECT_EQ(Cp1251ToUnicode(row.byte), row.codePoint) << int(row.byte);
        EXPECT_EQ(UnicodeToCp1251(row.codePoint), row.byte) << int(row.byte);
    }
    EXPECT_EQ(Utf8ToCp1251("Ёлка").Bytes(), "\xA8\xEB\xEA\xE0");
}

TEST(CodePage, RefusesCharactersWithoutAByteNamingThemAndTheirLine) {
    struct Row {
        std::string utf8;
        std::string message;
        int line;
    } rows[] = {
        {"a\r\nb\r\n中", "Символ «中» (U+4E2D) в строке 3 нельзя записать в кодировке CP1251", 3},
        {"x\ny\rz😀", "Символ «😀» (U+1F600) в строке 3 нельзя записать в кодировке CP1251", 3},
        {"é", "Символ «é» (U+00E9) в строке 1 нельзя записать в кодировке CP1251", 1},
        {"ok\r\n\xC3", "Неверная последовательность UTF-8 в строке 2", 2},
        {"\xED\xA0\x80", "Неверная последовательность UTF-8 в строке 1", 1}, // a surrogate
        {"\xC0\xAF", "Неверная последовательность UTF-8 в строке 1", 1},     // overlong
    };
    for (const auto& row : rows) {
        try {
            Utf8ToCp1251(row.utf8);
            ADD_FAILURE() << row.utf8 << " was converted";
        } catch (const EEncodingError& e) {
            EXPECT_EQ(e.what(), row.message);
            EXPECT_EQ(e.Line, row.line);
        }
    }
    EXPECT_THROW(Utf16ToCp1251(u"\U0001F600"), EEncodingError);
    EXPECT_FALSE(IsValidUtf8("\xFF"));
    EXPECT_TRUE(IsValidUtf8("Привет"));
}

TEST(CodePage, Utf16InBothByteOrders) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes that would otherwise end the literal. An octal escape
    // takes at most three digits, so \0001 is a zero byte followed by the character 1.
    struct Row {
        std::u16string text;
        std::string little, big;
    } rows[] = {
        {u"Ж=1", "\x16\x04=\0001\0"s, "\x04\x16\0=\0001"s},
        {u"\U0001F600", "\x3D\xD8\x00\xDE"s, "\xD8\x3D\xDE\x00"s}, // a surrogate pair
        {u"", "", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EncodeUtf16(row.text, ByteOrder::LittleEndian), row.little);
        EXPECT_EQ(EncodeUtf16(row.text, ByteOrder::BigEndian), row.big);
        EXPECT_EQ(DecodeUtf16(row.little, ByteOrder::LittleEndian), row.text);
        EXPECT_EQ(DecodeUtf16(row.big, ByteOrder::BigEndian), row.text);
    }
    struct Broken {
        std::string bytes;
        std::string message;
    } broken[] = {
        {"a\0\n\0\x00\xD8"s, "Неверная последовательность UTF-16 в строке 2"}, // lone high
        {"\x00\xDC"s, "Неверная последовательность UTF-16 в строке 1"},        // lone low
        {"a\0b"s, "Неверная последовательность UTF-16 в строке 1"},            // half a unit
    };
    for (const auto& row : broken)
        EXPECT_EQ(
            testing_support::ErrorOf([&] { DecodeUtf16(row.bytes, ByteOrder::LittleEndian); }),
            row.message);
    EXPECT_EQ(testing_support::ErrorOf(
                  [] { EncodeUtf16(std::u16string(1, u'\xDC00'), ByteOrder::BigEndian); }),
              "Символ «» (U+DC00) в строке 1 нельзя записать в кодировке UTF-16");
}

TEST(CodePage, UpperCaseFoldsLatinAndCyrillicButNotYo) {
    EXPECT_EQ(UpperCp1251(testing_support::Cp("azAZ_09 абвэюя ёЁ").View()),
              testing_support::Cp("AZAZ_09 АБВЭЮЯ ёЁ"));
}

// The order matters: "\n\r" is two breaks, while "\r\r\n" is a lone CR and then one CR LF, so both
// give two.
TEST(LineBreaks, EveryKindOfBreakBecomesCrLf) {
    struct Row {
        std::string in, out;
    } rows[] = {{"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
                {"\n\r", "\r\n\r\n"},
                {"\r\r\n", "\r\n\r\n"},
                {"end\n", "end\r\n"},
                {"", ""}};
    for (const auto& row : rows)
        EXPECT_EQ(NormalizeLineBreaks(row.in).Bytes(), row.out);
}

TEST(AnsiString, CharAtChecksItsIndex) {
    const std::string text = "abc";
    EXPECT_EQ(rtl::CharAt(text, 1), 'a');
    EXPECT_EQ(rtl::CharAt(text, 3), 'c');
    // Indexes count from 1, so for three characters 0 is as wrong as 4.
    for (int64_t bad : {0, 4, -1})
        EXPECT_THROW(rtl::CharAt(text, bad), rtl::ERangeError) << bad;
    EXPECT_EQ(rtl::IntToStr(-2147483648LL).Bytes(), "-2147483648");
}
