// Saving a file the way careful editors do: a new file beside the old one that takes its place
// with its permissions, owner and group; in place, with a copy of the old content beside it,
// when that would split the file from its other hard links or lose its owner.
#include <climits>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>

#include "rtl/TextFile.h"
#include "rtl/TextFilePosix.h"

namespace rtl {
namespace {

using namespace detail;

constexpr int kMostLinks = 40; // as the system follows them

std::string ReadLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    target.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return target;
}

// The file a save writes: the last target of a chain of links, also when it does not exist
// yet, so that the link stays a link and a dangling one gets its target.
std::string SaveTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        const std::string link = ReadLink(target);
        if (link.empty()) return target;
        target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
    }
    Fail(FileAction::Write, path, ELOOP);
}

// A new file beside `target` that nobody else has, created with the permissions given.
int CreateBeside(const std::string& target, mode_t mode, const char* suffix, std::string& name) {
    std::random_device random;
    const std::string folder = FolderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/." + base + "." + std::to_string(random() % 1000000000) + suffix;
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes a file of ours beside the target unless told to keep it.
class FileBeside {
public:
    explicit FileBeside(std::string name) : name_(std::move(name)) {}
    ~FileBeside() {
        if (!name_.empty()) ::unlink(name_.c_str());
    }
    FileBeside(const FileBeside&) = delete;
    FileBeside& operator=(const FileBeside&) = delete;
    const std::string& Name() const { return name_; }
    void Keep() { name_.clear(); }

private:
    std::string name_;
};

// A rename or a removal lasts only once the folder's own entry is on the disk. Where the
// folder cannot be synced (some file systems refuse), the save itself has still succeeded.
void SyncFolder(const std::string& target) {
    Descriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

bool IsDenied(int error) {
    return error == EACCES || error == EPERM;
}

// Gives the new file the old one's owner and group; false when the system does not allow it.
bool KeepOwner(int fd, const struct stat& old) {
    struct stat mine {};
    if (::fstat(fd, &mine) != 0) return false;
    if (mine.st_uid == old.st_uid && mine.st_gid == old.st_gid) return true;
    return ::fchown(fd, mine.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid,
                    mine.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid) == 0;
}

// The bytes in a new file that takes the target's place; `old`: what the target is, when it
// exists. False, having changed nothing, when the new file could not keep the old one's owner
// and group, or could not be made in a folder that the user may not write.
bool ReplaceWith(const std::string& target, const std::string& path, std::string_view bytes,
                 const struct stat* old) {
    std::string name;
    Descriptor fd(CreateBeside(target, old ? 0600 : 0666, ".tmp", name));
    if (fd.get() < 0) {
        if (old && IsDenied(errno)) return false;
        Fail(FileAction::Write, path, IsDenied(errno) ? kNoFolderRight : errno);
    }
    FileBeside temporary(name);
    if (old && !KeepOwner(fd.get(), *old)) return false;
    int error = 0;
    if (!WriteAll(fd.get(), bytes)) error = errno;
    // After the owner: changing it clears the set-user-ID and set-group-ID bits.
    if (error == 0 && old && ::fchmod(fd.get(), old->st_mode & 07777) != 0) error = errno;
    if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
    if (!fd.Close() && error == 0) error = errno;
    if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) Fail(FileAction::Write, path, error);
    temporary.Keep(); // it is the target now
    SyncFolder(target);
    return true;
}

// The file's whole content from its start.
bool ReadContent(int fd, std::string& content) {
    char chunk[1 << 16];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        content.append(chunk, static_cast<size_t>(got));
        offset += got;
    }
}

// Makes the open file hold exactly `bytes`, synced.
bool Overwrite(int fd, std::string_view bytes) {
    return WriteAll(fd, bytes, 0) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
           ::fsync(fd) == 0;
}

// The old content copied to a synced file beside the target, so that it outlives a failure
// in the middle of writing; none where the folder takes no new file.
std::unique_ptr<FileBeside> Backup(const std::string& target, std::string_view old) {
    std::string name;
    Descriptor fd(CreateBeside(target, 0600, ".bak", name));
    if (fd.get() < 0) return nullptr;
    auto backup = std::make_unique<FileBeside>(name);
    if (!WriteAll(fd.get(), old) || ::fsync(fd.get()) != 0 || !fd.Close()) return nullptr;
    return backup;
}

// Writes the bytes into the file itself, which keeps its inode, its links, owner and mode.
// A failed write puts the old content back; should that fail too, the copy beside the file
// is kept and named.
void WriteInPlace(const std::string& target, const std::string& path, std::string_view bytes) {
    int opened = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    const bool readable = opened >= 0 || !IsDenied(errno); // else it may be written, not read
    if (!readable) opened = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    Descriptor fd(opened);
    if (fd.get() < 0) Fail(FileAction::Write, path, IsDenied(errno) ? kNoWriteRight : errno);
    std::string old;
    if (readable && !ReadContent(fd.get(), old)) Fail(FileAction::Write, path, errno);
    std::unique_ptr<FileBeside> backup = readable ? Backup(target, old) : nullptr;
    if (Overwrite(fd.get(), bytes)) {
        if (backup) {
            backup.reset(); // removed
            SyncFolder(target);
        }
        return;
    }
    const int error = errno;
    if (readable && Overwrite(fd.get(), old)) Fail(FileAction::Write, path, error);
    std::string cause = FileErrorCause(error);
    if (backup) {
        backup->Keep();
        cause += "; прежний текст файла сохранён в " + backup->Name();
    }
    throw EFileError(FileAction::Write, path, cause);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = SaveTarget(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT) Fail(FileAction::Write, path, errno);
        ReplaceWith(target, path, bytes, nullptr);
        return;
    }
    if (S_ISDIR(info.st_mode)) Fail(FileAction::Write, path, EISDIR);
    if (!S_ISREG(info.st_mode)) Fail(FileAction::Write, path, kNotRegular);
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        Fail(FileAction::Write, path, IsDenied(errno) ? kNoWriteRight : errno);
    if (info.st_nlink > 1 || !ReplaceWith(target, path, bytes, &info))
        WriteInPlace(target, path, bytes);
}

} // namespace rtl
