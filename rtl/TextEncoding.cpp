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

std::string_view Body(std::string_view bytes, TextEncoding encoding) {
    if (encoding != TextEncoding::Cp1251 && bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        bytes.remove_prefix(kUtf8Bom.size());
    return bytes;
}

} // namespace

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) return TextEncoding::Utf8WithBom;
    if (HasHighByte(bytes) && IsValidUtf8(bytes)) return TextEncoding::Utf8;
    return TextEncoding::Cp1251;
}

AnsiString DecodeProgram(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp1251) return NormalizeLineBreaks(bytes);
    return NormalizeLineBreaks(Utf8ToCp1251(Body(bytes, encoding)).View());
}

std::u16string DecodeForEditor(std::string_view bytes, TextEncoding encoding) {
    const std::u16string text = encoding == TextEncoding::Cp1251
                                    ? Cp1251ToUtf16(AnsiString(bytes))
                                    : Utf8ToUtf16(Body(bytes, encoding));
    return ReplaceLineBreaks<char16_t>(text, u"\n");
}

std::string EncodeFromEditor(std::u16string_view text, TextEncoding encoding) {
    const std::u16string lines = ReplaceLineBreaks<char16_t>(text, u"\r\n");
    switch (encoding) {
    case TextEncoding::Cp1251: return Utf16ToCp1251(lines).TakeBytes();
    case TextEncoding::Utf8: return Utf16ToUtf8(lines);
    case TextEncoding::Utf8WithBom: return std::string(kUtf8Bom) + Utf16ToUtf8(lines);
    }
    return {};
}

} // namespace rtl
