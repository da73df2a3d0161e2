// How program files are decoded and encoded, the same for the runner and the window: UTF-8
// when the bytes begin with the UTF-8 byte-order mark, or are valid UTF-8 and hold a byte of
// 0x80 or above; UTF-16 when they begin with its byte-order mark (little- or big-endian);
// CP1251 otherwise. A file is written back in the encoding it was read in.
#pragma once

#include <string>
#include <string_view>

#include "rtl/AnsiString.h"

namespace rtl {

// Utf16Le and Utf16Be are always with their byte-order mark.
enum class TextEncoding { Cp1251, Utf8, Utf8WithBom, Utf16Le, Utf16Be };

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The file's encoding by the rule above. EEncodingError (line 0: the whole file) for what it
// cannot read: UTF-32, with or without its mark, and UTF-16 without its mark.
TextEncoding DetectEncoding(std::string_view bytes);

// The program text in CP1251 with CR LF line breaks. EEncodingError for broken UTF-8 or
// UTF-16, or a character with no CP1251 byte, naming its line.
AnsiString DecodeProgram(std::string_view bytes, TextEncoding encoding);

// An editor's text: UTF-16 with LF line breaks. EEncodingError for broken UTF-8 or UTF-16.
std::u16string DecodeForEditor(std::string_view bytes, TextEncoding encoding);

// An editor's text as the file's bytes, with `lineBreak` (CR LF unless asked) between lines.
// EEncodingError for a character that the encoding cannot hold (no CP1251 byte; a lone
// surrogate in UTF-8 or UTF-16).
std::string EncodeFromEditor(std::u16string_view text, TextEncoding encoding,
                             std::u16string_view lineBreak = u"\r\n");

} // namespace rtl
