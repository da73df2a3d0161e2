/*
 * Writes UTF-8 text through C stdio and remembers the first failure. Write and Line go through Put
 * and Flush, which report errors to Failure; once it has stored a cause, both refuse further text.
 * Status, called last, turns that state into the exit status.
 */
#include "cli/Output.h"

#include <cerrno>
#include <cstdio>

#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace cli {
namespace {

constexpr int kCannotWrite = 2;

std::FILE* FileOf(Stream stream) {
    return stream == Stream::Out ? stdout : stderr;
}

} // namespace

bool Output::Failure(Stream stream) {
    // Later failures do not replace the first cause. EIO stands in when errno says nothing, since
    // a zero `error_` means no failure.
    if (error_ == 0) {
        error_ = errno != 0 ? errno : EIO;
        failed_ = stream;
    }
    return false;
}

bool Output::Put(Stream stream, std::string_view utf8) {
    // Cleared first so that a stale errno is not taken for this write's cause.
    errno = 0;
    if (std::fwrite(utf8.data(), 1, utf8.size(), FileOf(stream)) != utf8.size())
        return Failure(stream);
    return true;
}

bool Output::Flush(Stream stream) {
    errno = 0;
    // ferror also catches an error flag left by an earlier write when this flush itself succeeds.
    if (std::fflush(FileOf(stream)) != 0 || std::ferror(FileOf(stream))) return Failure(stream);
    return true;
}

bool Output::Write(Stream stream, std::string_view utf8) {
    if (Failed()) return false;
    if (stream == Stream::Err && !Flush(Stream::Out)) return false;
    return Put(stream, utf8) && Flush(stream);
}

bool Output::Line(Stream stream, std::string_view head, std::string_view cp1251,
                  std::string_view tail) {
    if (Failed()) return false;
    if (stream == Stream::Err && !Flush(Stream::Out)) return false;
    // CP1251 has one byte per character, so a cut at any byte splits none. 150000 bytes go out as
    // 65536, 65536 and 18928.
    constexpr size_t kPiece = size_t{1} << 16;
    auto piece = [&](size_t at) {
        return rtl::Cp1251ToUtf8(rtl::AnsiString(cp1251.substr(at, kPiece)));
    };
    if (cp1251.size() <= kPiece) // the usual line, in one write
        return Put(stream, std::string(head) + piece(0) + std::string(tail) + "\n") &&
               Flush(stream);
    if (!Put(stream, head)) return false;
    for (size_t at = 0; at < cp1251.size(); at += kPiece)
        if (!Put(stream, piece(at))) return false;
    return Put(stream, tail) && Put(stream, "\n") && Flush(stream);
}

int Output::Status(int status) {
    if (!Failed()) return status;
    const char* stream = failed_ == Stream::Out ? "стандартный вывод" : "стандартный поток ошибок";
    const std::string cause =
        error_ == EBADF ? std::string(stream) + " закрыт" : rtl::FileErrorCause(error_);
    const std::string line = program_ + ": не удалось записать вывод: " + cause + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr); // if this fails too, nothing can be said
    std::fflush(stderr);
    return kCannotWrite;
}

} // namespace cli
