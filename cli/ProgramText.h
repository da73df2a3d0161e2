// Reading a program file the way the window opens one: decoded to CP1251, CR LF line breaks.
#pragma once

#include <atomic>
#include <string>

#include "cli/Options.h"
#include "rtl/AnsiString.h"

namespace cli {

// The file's bytes ("-": standard input), at most rtl::kMaxProgramBytes of them; the read
// ends early when `stop` turns true. Throws rtl::EFileError naming the file and the cause.
std::string ReadBytes(const std::string& file, const std::atomic<bool>& stop);

// The program text; throws rtl::EEncodingError for what cannot be decoded (broken UTF-8 or
// UTF-16, UTF-32, a character with no CP1251 byte), naming its line when it has one.
rtl::AnsiString DecodeProgram(const std::string& bytes, Encoding encoding);

} // namespace cli
