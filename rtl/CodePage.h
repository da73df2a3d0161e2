// CP1251, the interpreter's code page, and its conversion to and from Unicode. Every byte
// 0x00..0xFF maps to one code point and back; 0x98, unassigned in the code page, maps to U+0098.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/AnsiString.h"
#include "rtl/Exception.h"

namespace rtl {

// A text that cannot be converted: a character with no byte in the target encoding, or broken
// UTF-8. Its message is UTF-8 only, since it has to be able to show the character itself.
class EEncodingError : public Error {
public:
    EEncodingError(std::string utf8Message, char32_t codePoint, int32_t line)
        : Error(std::move(utf8Message)), CodePoint(codePoint), Line(line) {}
    char32_t CodePoint; // 0 for broken UTF-8
    int32_t Line;       // 1-based; CR LF, lone CR and lone LF each end a line
};

char32_t Cp1251ToUnicode(unsigned char byte);
// The CP1251 byte of a code point, or -1 when it has none.
int UnicodeToCp1251(char32_t codePoint);

std::string Cp1251ToUtf8(const AnsiString& text);
std::u16string Cp1251ToUtf16(const AnsiString& text);
// Both throw EEncodingError, naming the first character that has no CP1251 byte (or, for
// UTF-8, the line of the first broken sequence).
AnsiString Utf8ToCp1251(std::string_view utf8);
AnsiString Utf16ToCp1251(std::u16string_view utf16);

// Between the two Unicode forms; EEncodingError for broken UTF-8 or a lone surrogate.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

bool IsValidUtf8(std::string_view text);

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 text from its bytes (no byte-order mark among them); EEncodingError for an odd number
// of bytes or a lone surrogate, naming its line.
std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order);
// UTF-16 text as bytes; EEncodingError for a lone surrogate, which a file cannot hold.
std::string EncodeUtf16(std::u16string_view text, ByteOrder order);

namespace detail {
constexpr std::array<char, 256> MakeUpperTable() {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        bool lower = (b >= 0x61 && b <= 0x7A) || b >= 0xE0;
        table[b] = static_cast<char>(lower ? b - 0x20 : b);
    }
    return table;
}
inline constexpr std::array<char, 256> kUpper = MakeUpperTable();
} // namespace detail

// Upper case of Latin a..z and Cyrillic а..я; every other byte (ё included) is kept.
inline char UpperCp1251(char ch) {
    return detail::kUpper[static_cast<unsigned char>(ch)];
}
AnsiString UpperCp1251(std::string_view cp1251);

} // namespace rtl
