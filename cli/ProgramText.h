// Reading a program file the way the window opens one: decoded to CP1251, CR LF line breaks.
#pragma once

#include <string>

#include "cli/Options.h"

namespace cli {

// The file's bytes ("-": standard input); throws std::runtime_error naming the cause.
std::string ReadBytes(const std::string& file);

// The program text; throws rtl::EEncodingError for a character with no CP1251 byte.
std::string DecodeProgram(const std::string& bytes, Encoding encoding);

} // namespace cli
