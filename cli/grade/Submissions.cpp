/*
 * Builds the list of files to grade and reads what must be known of each before it runs.
 * FindSubmissions expands the given folders through AddFolder and sorts the result, opening no
 * file itself; a path that cannot be graded mostly stays in the list without a reason. InspectFile
 * finds that reason later: it asks NotAFile first, then opens the file and takes its digest, its
 * head and the NUL check from a single pass of reads. Failures come back as a `problem` text, and
 * a failed open or read also leaves its errno in `error`.
 */
#include "cli/grade/Submissions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/grade/Fd.h"
#include "cli/grade/Shown.h"
#include "rtl/TextFile.h"

namespace grade {
namespace fs = std::filesystem;

namespace {

// The case of the extension does not matter, so WORK.TXT counts. A file named just ".txt" does
// not: to std::filesystem that is a name without an extension.
bool IsProgramName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return extension == ".txt";
}

// A folder that is not searched, by its device and inode; none when there is none.
struct Skipped {
    // Compared by identity and not by path, so another spelling of the same folder still matches.
    // An inode number is unique only within its device, hence both.
    bool any = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool Is(const fs::path& folder) const {
        struct stat info {};
        return any && ::stat(folder.c_str(), &info) == 0 && info.st_dev == device &&
               info.st_ino == inode;
    }
};

// Everything named *.txt below `folder`; a folder that cannot be read is a submission that
// says so, and the rest is still searched. Links are not followed into folders.
void AddFolder(const fs::path& folder, const Skipped& skipped, std::vector<Submission>& out) {
    std::error_code error;
    fs::directory_iterator it(folder, error), end;
    if (error) {
        out.push_back({folder.string(), rtl::FileErrorCause(error.value())});
        return;
    }
    for (; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // Not entering links also keeps a link to a parent folder from making the search endless.
        const bool folderHere = it->is_directory(kindError) && !it->is_symlink(kindError);
        // Not an either-or with the next line: a folder named a.txt is listed as a submission and
        // searched as well.
        if (IsProgramName(it->path())) out.push_back({it->path().string(), std::nullopt});
        if (folderHere && !skipped.Is(it->path())) AddFolder(it->path(), skipped, out);
    }
    // The listing broke off midway: what was found before stays, and the folder itself is added
    // with the cause.
    if (error) out.push_back({folder.string(), rtl::FileErrorCause(error.value())});
}

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestFree>;

// SHA-256 found once, and a context for one file. (A context kept on each thread would be a
// thread_local with a destructor, and glibc ends the process when it has no memory to
// register one.)
DigestContext Sha256Context() {
    // Fetching the algorithm is the costly part, so it is shared; initialising a function's static
    // is thread-safe in C++.
    static const std::unique_ptr<EVP_MD, DigestFree> sha256(
        EVP_MD_fetch(nullptr, "SHA256", nullptr));
    DigestContext context(EVP_MD_CTX_new());
    if (!sha256 || !context || EVP_DigestInit_ex2(context.get(), sha256.get(), nullptr) != 1)
        return nullptr;
    return context;
}

// UTF-16 and UTF-32 begin with their byte-order marks and hold NUL bytes; no other text does.
bool StartsWideText(const char* bytes, size_t size) {
    // FF FE also begins little-endian UTF-32, so only the big-endian form needs a test of its own.
    return size >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                         (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                         (size >= 4 && std::memcmp(bytes, "\0\0\xFE\xFF", 4) == 0));
}

} // namespace

std::vector<Submission> FindSubmissions(const std::vector<std::string>& given,
                                        const std::string& listings) {
    Skipped skipped;
    struct stat info {};
    // Without an existing listings folder `skipped` stays empty and matches nothing.
    if (!listings.empty() && ::stat(listings.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        skipped = {true, info.st_dev, info.st_ino};
    std::vector<Submission> out;
    for (const std::string& file : given) {
        std::error_code error;
        if (fs::is_directory(file, error))
            AddFolder(file, skipped, out);
        else
            out.push_back({file, std::nullopt});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Submission& a, const Submission& b) { return a.file < b.file; });
    return out;
}

bool IsResourceError(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EAGAIN;
}

std::optional<std::string> NotAFile(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        struct stat link {};
        // errno is tested before lstat can overwrite it. stat follows the link and lstat does not,
        // so ENOENT from the first and success from the second mean a link whose target is
        // missing.
        if (errno == ENOENT && ::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return "ссылка никуда не ведёт";
        return std::nullopt; // the open says why
    }
    if (S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return "это папка, а не файл";
    if (S_ISFIFO(info.st_mode)) return "это канал, а не обычный файл";
    if (S_ISSOCK(info.st_mode)) return "это сокет, а не обычный файл";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "это устройство, а не обычный файл";
    return "это не обычный файл";
}

FileFacts InspectFile(const std::string& file, size_t head) {
    FileFacts facts;
    if ((facts.problem = NotAFile(file))) return facts;
    // O_NONBLOCK keeps the open from hanging should a pipe without a writer have taken the file's
    // place since NotAFile looked.
    const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) {
        facts.error = errno;
        facts.problem = rtl::FileErrorCause(errno);
        return facts;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) { // changed since it was looked at
        facts.problem = S_ISDIR(info.st_mode) ? "это папка, а не файл" : "это не обычный файл";
        return facts;
    }
    const DigestContext context = Sha256Context();
    EVP_MD_CTX* const digest = context.get();
    if (!digest) {
        facts.problem = "не удалось посчитать SHA-256";
        return facts;
    }
    // 64 KiB for each thread, kept off its stack; a plain array has no destructor to register.
    static thread_local char buffer[1 << 16];
    bool first = true, wide = false, nul = false;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            facts.error = errno;
            facts.problem = rtl::FileErrorCause(errno);
            return facts;
        }
        if (got == 0) break;
        const auto size = static_cast<size_t>(got);
        if (first) wide = StartsWideText(buffer, size);
        first = false;
        nul = nul || std::memchr(buffer, 0, size) != nullptr;
        // With a head of 100000 and two reads of 65536, the first is kept whole; the second finds
        // room for 34464, fills it and sets `cut`. A file that ends exactly at the head leaves
        // `cut` false, as no further piece comes.
        if (facts.head.size() < head) {
            const size_t room = head - facts.head.size();
            facts.head.append(buffer, std::min(room, size));
            facts.cut = facts.cut || size > room;
        } else if (head > 0) {
            facts.cut = true;
        }
        EVP_DigestUpdate(digest, buffer, size);
    }
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_DigestFinal_ex(digest, hash, &size);
    facts.sha256 = Hex(std::string_view(reinterpret_cast<const char*>(hash), size));
    // Decided after the digest, so a file refused for its NUL bytes still has its SHA-256.
    if (nul && !wide) facts.problem = "это не текст: в файле есть нулевой байт";
    return facts;
}

} // namespace grade
