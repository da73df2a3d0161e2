#include "rtl/TextFile.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <vector>

#include "rtl/SystemError.h"
#include "rtl/TextFilePosix.h"

namespace rtl {
namespace {

using namespace detail;

const char* ActionText(FileAction action) {
    switch (action) {
    case FileAction::Open: return "открыть";
    case FileAction::Read: return "прочитать";
    case FileAction::Write: return "записать";
    }
    return "";
}

// What is read, gathered in blocks: a long read never moves its bytes into a bigger buffer,
// which would need both at once, and it is refused as soon as it passes the bound.
class ReadBuffer {
public:
    ReadBuffer(const std::string& path, size_t expected) : path_(path) {
        blocks_.emplace_back().reserve(std::max(expected, kFirstBlock));
    }
    void Append(const char* bytes, size_t size) {
        if (size > kMaxProgramBytes - total_) throw ETextTooLong(path_);
        if (blocks_.back().capacity() - blocks_.back().size() < size)
            blocks_.emplace_back().reserve(std::clamp(total_, kFirstBlock, kLargestBlock));
        blocks_.back().append(bytes, size);
        total_ += size;
    }
    std::string Take() {
        if (blocks_.size() == 1) return std::move(blocks_.front());
        std::string all;
        all.reserve(total_);
        for (std::string& block : blocks_) {
            all += block;
            std::string().swap(block);
        }
        return all;
    }

private:
    static constexpr size_t kFirstBlock = size_t{64} << 10;
    static constexpr size_t kLargestBlock = size_t{64} << 20;
    const std::string& path_;
    std::vector<std::string> blocks_;
    size_t total_ = 0;
};

// Whether `fd` has something to read, or has ended; false after a tenth of a second without,
// so that the caller can look at its stop flag again. With no flag it waits as long as it takes.
bool AwaitInput(int fd, const std::atomic<bool>* stop) {
    pollfd wanted{fd, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, stop ? 100 : -1);
    return ready > 0 || (ready < 0 && errno != EINTR); // an error is for the read to report
}

int ReadCause(int fd, int error) {
    return error == EBADF && fd == STDIN_FILENO ? kInputClosed : error;
}

// Reads `fd` to its end. `waits`: it is no regular file, so a read may block until a writer
// comes; the wait is polled, so that the stop flag still ends it.
std::string ReadAll(int fd, const std::string& path, bool waits, size_t expected,
                    const std::atomic<bool>* stop) {
    ReadBuffer buffer(path, expected);
    char chunk[1 << 16];
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) throw EReadStopped(path);
        if (waits && !AwaitInput(fd, stop)) continue;
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) Fail(FileAction::Read, path, ReadCause(fd, errno));
        if (got == 0) return buffer.Take();
        buffer.Append(chunk, static_cast<size_t>(got));
    }
}

// Why a file of this kind is not read (0: it is).
int RefusedKind(const struct stat& info, FileKinds kinds) {
    if (S_ISREG(info.st_mode)) return 0;
    if (S_ISFIFO(info.st_mode) && kinds == FileKinds::RegularOrPipe) return 0;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (S_ISSOCK(info.st_mode)) return kSocket;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return kDevice;
    return kNotRegular;
}

// Opening a socket fails with ENXIO, as does a device that is not there.
int OpenCause(const std::string& path, int error) {
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        return kSocket;
    return error;
}

bool TooLong(const struct stat& info) {
    return S_ISREG(info.st_mode) && static_cast<uintmax_t>(info.st_size) > kMaxProgramBytes;
}

} // namespace

EFileError::EFileError(FileAction action, std::string path, std::string cause)
    : EInOutError(std::string("Не удалось ") + ActionText(action) + " файл " + path + ": " + cause),
      Action(action), Path(std::move(path)), Cause(std::move(cause)) {}

ETextTooLong::ETextTooLong(std::string path)
    : EFileError(FileAction::Read, std::move(path), "текст программы слишком длинный") {}

EReadStopped::EReadStopped(std::string path)
    : EFileError(FileAction::Read, std::move(path), "чтение прервано") {}

std::string FileErrorCause(int error) {
    switch (error) {
    case kNotRegular: return "это не обычный файл";
    case kSocket: return "это сокет, а не файл";
    case kDevice: return "это устройство, а не файл";
    case kNoWriteRight: return "нет прав на запись";
    case kNoFolderRight: return "нет прав на запись в папку";
    case kInputClosed: return "стандартный ввод закрыт";
    default: return SystemErrorText(error);
    }
}

std::string ReadFileBytes(const std::string& path, FileKinds kinds, const std::atomic<bool>* stop) {
    // Not blocking: neither a pipe without a writer nor a device may hold up the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) Fail(FileAction::Open, path, OpenCause(path, errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) Fail(FileAction::Open, path, errno);
    if (int cause = RefusedKind(info, kinds)) Fail(FileAction::Open, path, cause);
    if (TooLong(info)) throw ETextTooLong(path);
    const bool regular = S_ISREG(info.st_mode);
    return ReadAll(fd.get(), path, !regular, regular ? static_cast<size_t>(info.st_size) : 0, stop);
}

std::string ReadDescriptorBytes(int fd, const std::string& name, const std::atomic<bool>* stop) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) Fail(FileAction::Read, name, ReadCause(fd, errno));
    if (S_ISDIR(info.st_mode)) Fail(FileAction::Read, name, EISDIR);
    if (TooLong(info)) throw ETextTooLong(name);
    const bool regular = S_ISREG(info.st_mode);
    return ReadAll(fd, name, !regular, regular ? static_cast<size_t>(info.st_size) : 0, stop);
}

} // namespace rtl
