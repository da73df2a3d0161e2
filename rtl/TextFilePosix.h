// What reading and saving files share inside the run-time library: descriptors, whole writes
// and the causes of our own. Not for use outside rtl/TextFile*.cpp.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "rtl/TextFile.h"

namespace rtl::detail {

// Causes that are no system error number (those are positive).
enum OwnCause : int {
    kNotRegular = -1,    // a kind of file that is neither regular nor a folder
    kSocket = -2,        // opening a socket gives ENXIO
    kDevice = -3,        // a terminal, a disk, /dev/zero
    kNoWriteRight = -4,  // the file exists, and the user may not write it
    kNoFolderRight = -5, // a new file in a folder the user may not write
    kInputClosed = -6,   // standard input closed (EBADF on descriptor 0)
};

[[noreturn]] inline void Fail(FileAction action, const std::string& path, int error) {
    throw EFileError(action, path, FileErrorCause(error));
}

// Closes a descriptor once, however the work ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether that succeeded (a delayed write error shows here).
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// Writes all the bytes at the descriptor's offset, or from `offset` when one is given.
inline bool WriteAll(int fd, std::string_view bytes, off_t offset = -1) {
    while (!bytes.empty()) {
        ssize_t written = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                     : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        if (offset >= 0) offset += written;
    }
    return true;
}

inline std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace rtl::detail
