#include "cli/ProgramText.h"

#include <cerrno>
#include <cstdio>

#include "rtl/TextEncoding.h"
#include "rtl/TextFile.h"

namespace cli {

std::string ReadBytes(const std::string& file) {
    if (file != "-") return rtl::ReadFileBytes(file, rtl::FileKinds::RegularOrPipe);
    std::string bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        bytes.append(buffer, got);
    if (std::ferror(stdin))
        throw rtl::EFileError(rtl::FileAction::Read, file,
                              rtl::FileErrorCause(errno ? errno : EIO));
    return bytes;
}

rtl::AnsiString DecodeProgram(const std::string& bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::Auto: return rtl::DecodeProgram(bytes, rtl::DetectEncoding(bytes));
    case Encoding::Cp1251: return rtl::DecodeProgram(bytes, rtl::TextEncoding::Cp1251);
    case Encoding::Utf8: return rtl::DecodeProgram(bytes, rtl::TextEncoding::Utf8);
    }
    return {};
}

} // namespace cli
