/*
 * Picks the byte source and the decoder for a program text, leaving the reading and decoding
 * themselves to rtl.
 */
#include "cli/ProgramText.h"

#include <unistd.h>

#include "rtl/TextEncoding.h"
#include "rtl/TextFile.h"

namespace cli {

std::string ReadBytes(const std::string& file, const std::atomic<bool>& stop) {
    if (file == "-") return rtl::ReadDescriptorBytes(STDIN_FILENO, file, &stop);
    return rtl::ReadFileBytes(file, rtl::FileKinds::RegularOrPipe, &stop);
}

rtl::AnsiString DecodeProgram(const std::string& bytes, Encoding encoding) {
    switch (encoding) {
    // Only Auto looks at the bytes to choose; a named encoding is applied without detection.
    case Encoding::Auto: return rtl::DecodeProgram(bytes, rtl::DetectEncoding(bytes));
    case Encoding::Cp1251: return rtl::DecodeProgram(bytes, rtl::TextEncoding::Cp1251);
    case Encoding::Utf8: return rtl::DecodeProgram(bytes, rtl::TextEncoding::Utf8);
    }
    return {};
}

} // namespace cli
