#include "rtl/TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rtl {
namespace {

constexpr int kNotRegular = -1; // our own cause: a device, a socket, a folder's kin

const char* ActionText(FileAction action) {
    switch (action) {
    case FileAction::Open: return "открыть";
    case FileAction::Read: return "прочитать";
    case FileAction::Write: return "записать";
    }
    return "";
}

[[noreturn]] void Fail(FileAction action, const std::string& path, int error) {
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

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The file a save replaces: a link's target, so that the link stays a link.
std::string SaveTarget(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `target` that nobody else has, created with the permissions given.
int CreateBeside(const std::string& target, mode_t mode, std::string& name) {
    std::random_device random;
    const std::string folder = FolderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + base + "." + std::to_string(random() % 1000000000) + ".tmp";
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

EFileError::EFileError(FileAction action, std::string path, std::string cause)
    : EInOutError(std::string("Не удалось ") + ActionText(action) + " файл " + path + ": " + cause),
      Action(action), Path(std::move(path)), Cause(std::move(cause)) {}

std::string FileErrorCause(int error) {
    switch (error) {
    case ENOENT: return "нет такого файла";
    case EISDIR: return "это папка, а не файл";
    case EACCES:
    case EPERM: return "нет прав доступа";
    case ENOSPC:
    case EDQUOT: return "на диске нет места";
    case ENOTDIR: return "часть пути не является папкой";
    case EROFS: return "диск доступен только для чтения";
    case EPIPE: return "читающая сторона закрыла канал";
    case kNotRegular: return "это не обычный файл";
    default: return std::strerror(error);
    }
}

std::string ReadFileBytes(const std::string& path, FileKinds kinds) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) Fail(FileAction::Open, path, errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) Fail(FileAction::Open, path, errno);
    if (S_ISDIR(info.st_mode)) Fail(FileAction::Open, path, EISDIR);
    const bool pipe = S_ISFIFO(info.st_mode);
    if (!S_ISREG(info.st_mode) && !(pipe && kinds == FileKinds::RegularOrPipe))
        Fail(FileAction::Open, path, kNotRegular);
    ::fcntl(fd.get(), F_SETFL, 0); // blocking again: a pipe is read to its end
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Fail(FileAction::Read, path, errno);
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = SaveTarget(path);
    struct stat info {};
    mode_t mode = 0666; // less the process's umask, which open applies
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(FileAction::Write, path, EISDIR);
        if (!S_ISREG(info.st_mode)) Fail(FileAction::Write, path, kNotRegular);
        mode = info.st_mode & 07777;
    }
    std::string temporary;
    Descriptor fd(CreateBeside(target, mode, temporary));
    if (fd.get() < 0) Fail(FileAction::Write, path, errno);
    int error = 0;
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) error = errno;
    if (error == 0 && info.st_mode != 0 && ::fchmod(fd.get(), mode) != 0) error = errno;
    if (!fd.Close() && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(FileAction::Write, path, error);
    }
}

} // namespace rtl
