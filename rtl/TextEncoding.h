// How program files are decoded and encoded, the same for the runner and the window: UTF-8
// when the bytes begin with the UTF-8 byte-order mark, or are valid UTF-8 and hold a byte of
// 0x80 or above; CP1251 otherwise. A file is written back in the encoding it was read in.
#pragma once

#include <string>
#include <string_view>

#include "rtl/AnsiString.h"

namespace rtl {

enum class TextEncoding { Cp1251, Utf8, Utf8WithBom };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

TextEncoding DetectEncoding(std::string_view bytes);

// The program text in CP1251 with CR LF line breaks. EEncodingError for broken UTF-8 or a
// character with no CP1251 byte, naming its line.
AnsiString DecodeProgram(std::string_view bytes, TextEncoding encoding);

// An editor's text: UTF-16 with LF line breaks. EEncodingError for broken UTF-8.
std::u16string DecodeForEditor(std::string_view bytes, TextEncoding encoding);

// An editor's text as the file's bytes, with CR LF line breaks. EEncodingError for a character
// that the encoding cannot hold (no CP1251 byte; a lone surrogate in UTF-8).
std::string EncodeFromEditor(std::u16string_view text, TextEncoding encoding);

} // namespace rtl
