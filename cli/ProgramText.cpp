#include "cli/ProgramText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "rtl/CodePage.h"
#include "rtl/Exception.h"
#include "rtl/LineBreaks.h"

namespace cli {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool HasHighByte(const std::string& bytes) {
    for (char ch : bytes)
        if (static_cast<unsigned char>(ch) >= 0x80) return true;
    return false;
}

} // namespace

std::string ReadBytes(const std::string& file) {
    std::unique_ptr<std::FILE, FileCloser> owned;
    std::FILE* in = stdin;
    if (file != "-") {
        owned.reset(std::fopen(file.c_str(), "rb"));
        if (!owned) throw rtl::EInOutError(std::strerror(errno));
        in = owned.get();
    }
    std::string bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    if (std::ferror(in)) throw rtl::EInOutError(std::strerror(errno ? errno : EIO));
    return bytes;
}

rtl::AnsiString DecodeProgram(const std::string& bytes, Encoding encoding) {
    bool utf8 = encoding == Encoding::Utf8 ||
                (encoding == Encoding::Auto && HasHighByte(bytes) && rtl::IsValidUtf8(bytes));
    if (!utf8) return rtl::NormalizeLineBreaks(bytes);
    std::string_view text = bytes;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return rtl::NormalizeLineBreaks(rtl::Utf8ToCp1251(text).View());
}

} // namespace cli
