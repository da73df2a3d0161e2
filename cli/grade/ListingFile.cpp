/*
 * Walks from the listing folder down to the listing's place by descriptor: each step opens a name
 * relative to the folder already held, so a path is not looked up again from the top after its
 * parts were checked. WriteListingFile keeps that one descriptor, EnterFolder moves it a level
 * down, and Replace makes the file in the last folder. The helpers return a failure's text or
 * nothing, and the first failure ends the walk.
 */
#include "cli/grade/ListingFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/grade/Fd.h"
#include "cli/grade/Shown.h"
#include "rtl/TextFile.h"

namespace grade {
namespace fs = std::filesystem;
namespace {

constexpr const char* kLink =
    "это символическая ссылка, а листинг пишется только внутрь папки листингов";
constexpr const char* kNotFile = "на его месте уже есть не обычный файл (канал, устройство, папка)";

std::string Failure(const std::string& what, const fs::path& path, const std::string& cause) {
    return "не удалось " + what + " " + Shown(path.string()) + ": " + cause;
}

// The listing folder, made if need be.
std::optional<std::string> OpenFolder(const std::string& folder, Fd& dir) {
    dir.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.open()) return std::nullopt;
    // Only a missing folder is created; another cause, such as a file of that name or a lack of
    // rights, is reported as it is.
    if (errno == ENOENT) {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) return Failure("создать папку", folder, rtl::FileErrorCause(error.value()));
        dir.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.open()) return std::nullopt;
    }
    return Failure("открыть папку", folder, rtl::FileErrorCause(errno));
}

// Why `name` in `dir` could not be opened: a link (Linux says ELOOP or, for a folder, ENOTDIR)
// said as such.
std::string Cause(int dir, const fs::path& name, int error) {
    // `error` comes in as a value because fstatat may overwrite errno. AT_SYMLINK_NOFOLLOW makes
    // it describe the link and not its target.
    struct stat info {};
    if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return kLink;
    return rtl::FileErrorCause(error);
}

// The folder `name` inside `parent`, made if need be, never through a link.
std::optional<std::string> EnterFolder(Fd& parent, const fs::path& name, const fs::path& shown) {
    // Making the folder first and accepting EEXIST leaves no gap between a check and the creation.
    // A plain file of that name gets past this line too, and O_DIRECTORY then stops it.
    if (::mkdirat(parent.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
        return Failure("создать папку", shown, rtl::FileErrorCause(errno));
    Fd child(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child.open()) return Failure("открыть папку", shown, Cause(parent.get(), name, errno));
    parent.Reset(child.Release());
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& text) {
    // write may take only part of the text, so the loop goes on from where it stopped and repeats
    // a call that a signal interrupted. A result of 0 sets no errno, so EIO is put there for the
    // caller's message.
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += static_cast<size_t>(n);
    }
    return true;
}

// A new file put in the old one's place, never written into it: a hard link to an earlier
// listing (a copy of the folder made with cp -al) keeps its text.
std::optional<std::string> Replace(int dir, const fs::path& name, const std::string& file,
                                   const std::string& text) {
    static std::atomic<unsigned> made{0};
    // The process id keeps graders running side by side apart, and the counter keeps threads and
    // successive listings of one process apart.
    const std::string temporary =
        ".listing-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".tmp";
    Fd out(::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666));
    if (!out.open()) return Failure("открыть", file, rtl::FileErrorCause(errno));
    // The order matters: the rename comes only after the whole text is written and close, which
    // can report a late write error, has succeeded. Until then the old listing stays in place.
    const bool written = WriteAll(out.get(), text) && ::close(out.Release()) == 0 &&
                         ::renameat(dir, temporary.c_str(), dir, name.c_str()) == 0;
    if (written) return std::nullopt;
    // Saved first, since unlinkat may change errno.
    const int error = errno;
    ::unlinkat(dir, temporary.c_str(), 0);
    return Failure("записать", file, rtl::FileErrorCause(error));
}

} // namespace

std::optional<std::string> WriteListingFile(const std::string& folder, const std::string& file,
                                            const std::string& text) {
    Fd dir;
    if (auto failure = OpenFolder(folder, dir)) return failure;
    const fs::path below = fs::path(file).lexically_relative(folder);
    fs::path shown = folder;
    fs::path name;
    // `name` lags one part behind: a part is entered as a folder only once another follows it. For
    // "class/ann.listing.txt" the walk enters "class" and leaves "ann.listing.txt" as the file's
    // name.
    for (const fs::path& part : below) {
        if (!name.empty()) {
            if (auto failure = EnterFolder(dir, name, shown)) return failure;
        }
        name = part;
        shown /= part;
    }
    struct stat info {};
    // renameat would silently replace a link or a pipe, so they have to be refused before it. When
    // nothing is there, the listing is simply new.
    if (::fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) return Failure("записать", file, kLink);
        if (!S_ISREG(info.st_mode)) return Failure("записать", file, kNotFile);
    }
    return Replace(dir.get(), name, file, text);
}

} // namespace grade
