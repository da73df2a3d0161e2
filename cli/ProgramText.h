// Reading a program file the way the window opens one: decoded to CP1251, CR LF line breaks.
#pragma once

#include <string>

#include "cli/Options.h"
#include "rtl/AnsiString.h"

namespace cli {

// The file's bytes ("-": standard input); throws rtl::EFileError naming the file and the cause.
std::string ReadBytes(const std::string& file);

// The program text; throws rtl::EEncodingError for broken UTF-8 or a character with no CP1251
// byte, naming its line.
rtl::AnsiString DecodeProgram(const std::string& bytes, Encoding encoding);

} // namespace cli
