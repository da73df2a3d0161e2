#include "cli/Output.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "cli/Watchers.h"
#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace cli {
namespace {

constexpr int kCannotWrite = 2;

int DescriptorOf(Stream stream) {
    return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO;
}

size_t IndexOf(Stream stream) {
    return stream == Stream::Out ? 0 : 1;
}

// Waits until `fd` takes a write (or has an error for the write to report); false when the
// run is stopped while it does not.
bool AwaitRoom(int fd) {
    const int wake = StopWake();
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, wake >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return true;
        }
        if (fds[0].revents != 0) return true;
        if (fds[1].revents != 0) return false;
    }
}

} // namespace

bool Output::Failure(Stream stream, int error) {
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
        failed_ = stream;
    }
    return false;
}

Output::Kind Output::KindOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Kind::NeverWaits; // the write says what is wrong
    if (S_ISSOCK(info.st_mode)) return Kind::Socket;
    if (S_ISFIFO(info.st_mode)) return Kind::Pipe;
    return ::isatty(fd) ? Kind::Polled : Kind::NeverWaits;
}

// No write may wait past a stop: a pipe is written without waiting, a socket too, and when
// either is full the room is waited for beside the stop. Where the system cannot write a pipe
// so, the room is waited for first, and a piece of PIPE_BUF bytes written: as much as POLLOUT
// promises. A terminal is written that way too.
bool Output::Put(Stream stream, std::string_view utf8) {
    const int fd = DescriptorOf(stream);
    Kind& kind = kinds_[IndexOf(stream)];
    if (kind == Kind::Unknown) kind = KindOf(fd);
    while (!utf8.empty()) {
        ssize_t written = 0;
        if (kind == Kind::Polled && !AwaitRoom(fd)) return Abandon(stream);
        switch (kind) {
        case Kind::Pipe: {
            iovec piece{const_cast<char*>(utf8.data()), utf8.size()};
            written = ::pwritev2(fd, &piece, 1, -1, RWF_NOWAIT);
            if (written < 0 && (errno == EOPNOTSUPP || errno == EINVAL)) {
                kind = Kind::Polled;
                continue;
            }
            break;
        }
        case Kind::Socket:
            written = ::send(fd, utf8.data(), utf8.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            break;
        case Kind::Polled:
            written = ::write(fd, utf8.data(), std::min(utf8.size(), size_t{PIPE_BUF}));
            break;
        default: written = ::write(fd, utf8.data(), utf8.size()); break;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN) { // full, or a descriptor made non-blocking
            if (!AwaitRoom(fd)) return Abandon(stream);
            continue;
        }
        if (written <= 0) return Failure(stream, written < 0 ? errno : EIO);
        utf8.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool Output::Abandon(Stream stream) {
    abandoned_[IndexOf(stream)] = true;
    return false;
}

bool Output::Write(Stream stream, std::string_view utf8) {
    if (Failed() || abandoned_[IndexOf(stream)]) return false;
    return Put(stream, utf8);
}

bool Output::Line(Stream stream, std::string_view head, std::string_view cp1251,
                  std::string_view tail) {
    if (Failed() || abandoned_[IndexOf(stream)]) return false;
    constexpr size_t kPiece = size_t{1} << 16;
    auto piece = [&](size_t at) {
        return rtl::Cp1251ToUtf8(rtl::AnsiString(cp1251.substr(at, kPiece)));
    };
    if (cp1251.size() <= kPiece) // the usual line, in one write
        return Put(stream, std::string(head) + piece(0) + std::string(tail) + "\n");
    if (!Put(stream, head)) return false;
    for (size_t at = 0; at < cp1251.size(); at += kPiece)
        if (!Put(stream, piece(at))) return false;
    return Put(stream, tail) && Put(stream, "\n");
}

int Output::Status(int status) {
    if (Failed()) {
        const char* stream =
            failed_ == Stream::Out ? "стандартный вывод" : "стандартный поток ошибок";
        const std::string cause =
            error_ == EBADF ? std::string(stream) + " закрыт" : rtl::FileErrorCause(error_);
        // If this fails too, nothing can be said.
        Put(Stream::Err, program_ + ": не удалось записать вывод: " + cause + "\n");
        return kCannotWrite;
    }
    if (abandoned_[0] && !abandoned_[1])
        Put(Stream::Err, program_ + ": вывод не дописан: его никто не читал\n");
    return status;
}

bool BlockOutput::Add(std::string_view utf8) {
    constexpr size_t kBlock = size_t{1} << 16;
    block_ += utf8;
    return block_.size() < kBlock || End();
}

bool BlockOutput::End() {
    const bool written = block_.empty() || out_.Write(stream_, block_);
    block_.clear();
    return written;
}

} // namespace cli
