/*
 * Decides a file's encoding from its bytes and converts between those bytes and two in-memory
 * forms: CP1251 for running a program, UTF-16 for editing it. Detection looks at byte-order marks
 * first, then at the pattern of zero bytes, then at UTF-8 validity. Its result is passed to the
 * decoders, and again to the encoder on saving, so that the mark and byte order survive the round
 * trip.
 */
#include "rtl/TextEncoding.h"

#include <algorithm>

#include "rtl/CodePage.h"
#include "rtl/LineBreaks.h"

namespace rtl {
namespace {

bool HasHighByte(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// What a file without a mark looks like, from the zero bytes of its start: text in CP1251 or
// UTF-8 has none; UTF-16 has them in every other byte (the high byte of each Latin letter,
// digit, blank and line break), UTF-32 in two or three of every four.
enum class Unmarked { Bytes, Utf16, Utf32 };

// Counts zeros by offset modulo 4. UTF-32 leaves the upper two bytes of a unit zero up to U+FFFF:
// offsets 2 and 3 in little-endian, 0 and 1 in big-endian.
Unmarked UnmarkedKind(std::string_view bytes) {
    bytes = bytes.substr(0, 4096);
    size_t zeros[4] = {};
    for (size_t i = 0; i < bytes.size(); ++i)
        zeros[i % 4] += bytes[i] == '\0';
    const size_t even = zeros[0] + zeros[2], odd = zeros[1] + zeros[3];
    const size_t units = bytes.size() / 4;
    if (units > 0 &&
        ((zeros[2] == units && zeros[3] == units) || (zeros[0] == units && zeros[1] == units)))
        return Unmarked::Utf32;
    // UTF-16 puts its zeros on one side, even or odd. At least two are needed, and one per eight
    // 2-byte units: 256 in a full 4096-byte sample. A single stray zero byte thus stays Bytes.
    const bool oneSide = (even == 0) != (odd == 0);
    const size_t most = std::max(even, odd);
    if (oneSide && most >= 2 && most * 8 >= bytes.size() / 2) return Unmarked::Utf16;
    return Unmarked::Bytes;
}

[[noreturn]] void Unreadable(const char* cause) {
    throw EEncodingError(cause, 0, 0);
}

std::string_view Body(std::string_view bytes, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp1251: break;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        if (StartsWith(bytes, kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
        break;
    case TextEncoding::Utf16Le:
    // The two bytes are dropped unchecked, so a UTF-16 encoding must come with its mark; min
    // covers shorter input.
    case TextEncoding::Utf16Be: bytes.remove_prefix(std::min<size_t>(bytes.size(), 2)); break;
    }
    return bytes;
}

ByteOrder OrderOf(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Be ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
}

bool IsUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
}

} // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
    // Must precede the UTF-16 test, since FF FE 00 00 also begins with FF FE. The explicit length
    // keeps the zero bytes in the mark.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4)) ||
        StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4)))
        Unreadable("кодировка UTF-32 не поддерживается: сохраните файл в UTF-8, UTF-16 или CP1251");
    if (StartsWith(bytes, kUtf8Bom)) return TextEncoding::Utf8WithBom;
    if (StartsWith(bytes, kUtf16LeBom)) return TextEncoding::Utf16Le;
    if (StartsWith(bytes, kUtf16BeBom)) return TextEncoding::Utf16Be;
    switch (UnmarkedKind(bytes)) {
    case Unmarked::Utf32:
        Unreadable("похоже на UTF-32, а эта кодировка не поддерживается: сохраните файл в UTF-8, "
                   "UTF-16 или CP1251");
    case Unmarked::Utf16:
        Unreadable("похоже на UTF-16 без метки порядка байтов: сохраните файл в UTF-8 или в "
                   "UTF-16 с меткой");
    case Unmarked::Bytes: break;
    }
    // D0 96 is valid UTF-8, a lone C6 is not and falls to CP1251. Pure ASCII also gives Cp1251,
    // where its bytes mean the same.
    if (HasHighByte(bytes) && IsValidUtf8(bytes)) return TextEncoding::Utf8;
    return TextEncoding::Cp1251;
}

AnsiString DecodeProgram(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp1251) return NormalizeLineBreaks(bytes);
    if (IsUtf16(encoding))
        return NormalizeLineBreaks(
            Utf16ToCp1251(DecodeUtf16(Body(bytes, encoding), OrderOf(encoding))).View());
    return NormalizeLineBreaks(Utf8ToCp1251(Body(bytes, encoding)).View());
}

// UTF-8 goes straight to UTF-16, so characters that CP1251 lacks can still be edited.
std::u16string DecodeForEditor(std::string_view bytes, TextEncoding encoding) {
    std::u16string text;
    if (encoding == TextEncoding::Cp1251)
        text = Cp1251ToUtf16(AnsiString(bytes));
    else if (IsUtf16(encoding))
        text = DecodeUtf16(Body(bytes, encoding), OrderOf(encoding));
    else
        text = Utf8ToUtf16(Body(bytes, encoding));
    return ReplaceLineBreaks<char16_t>(text, u"\n");
}

std::string EncodeFromEditor(std::u16string_view text, TextEncoding encoding,
                             std::u16string_view lineBreak) {
    // Done before encoding, so the breaks get the file's unit size: CR LF becomes 0D 00 0A 00 in
    // Utf16Le.
    const std::u16string lines = ReplaceLineBreaks<char16_t>(text, lineBreak);
    switch (encoding) {
    case TextEncoding::Cp1251: return Utf16ToCp1251(lines).TakeBytes();
    case TextEncoding::Utf8: return Utf16ToUtf8(lines);
    case TextEncoding::Utf8WithBom: return std::string(kUtf8Bom) + Utf16ToUtf8(lines);
    case TextEncoding::Utf16Le:
        return std::string(kUtf16LeBom) + EncodeUtf16(lines, OrderOf(encoding));
    case TextEncoding::Utf16Be:
        return std::string(kUtf16BeBom) + EncodeUtf16(lines, OrderOf(encoding));
    }
    return {};
}

} // namespace rtl
