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
#include "rtl/TextFile.h"

namespace grade {
namespace fs = std::filesystem;

namespace {

bool IsProgramName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return extension == ".txt";
}

// The *.txt files below `folder`, in the order of their names; a part that cannot be read is
// a submission that says so.
void AddFolder(const std::string& folder, std::vector<Submission>& out) {
    std::vector<Submission> found;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        if (it->is_regular_file(kindError) && IsProgramName(it->path()))
            found.push_back({it->path().string(), std::nullopt});
    }
    if (error) found.push_back({folder, rtl::FileErrorCause(error.value())});
    std::sort(found.begin(), found.end(),
              [](const Submission& a, const Submission& b) { return a.file < b.file; });
    std::move(found.begin(), found.end(), std::back_inserter(out));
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
    static const std::unique_ptr<EVP_MD, DigestFree> sha256(
        EVP_MD_fetch(nullptr, "SHA256", nullptr));
    DigestContext context(EVP_MD_CTX_new());
    if (!sha256 || !context || EVP_DigestInit_ex2(context.get(), sha256.get(), nullptr) != 1)
        return nullptr;
    return context;
}

std::string Hex(const unsigned char* bytes, unsigned size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// UTF-16 and UTF-32 begin with their byte-order marks and hold NUL bytes; no other text does.
bool StartsWideText(const char* bytes, size_t size) {
    return size >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                         (bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                         (size >= 4 && std::memcmp(bytes, "\0\0\xFE\xFF", 4) == 0));
}

} // namespace

std::vector<Submission> FindSubmissions(const std::vector<std::string>& given) {
    std::vector<Submission> out;
    for (const std::string& file : given) {
        std::error_code error;
        if (fs::is_directory(file, error))
            AddFolder(file, out);
        else
            out.push_back({file, std::nullopt});
    }
    return out;
}

FileFacts InspectFile(const std::string& file) {
    FileFacts facts;
    const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.open()) {
        facts.problem = rtl::FileErrorCause(errno);
        return facts;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        facts.problem = S_ISDIR(info.st_mode) ? "это папка, а не файл" : "это не обычный файл";
        return facts;
    }
    const DigestContext context = Sha256Context();
    EVP_MD_CTX* const digest = context.get();
    if (!digest) {
        facts.problem = "не удалось посчитать SHA-256";
        return facts;
    }
    static thread_local char buffer[1 << 16];
    bool first = true, wide = false, nul = false;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            facts.problem = rtl::FileErrorCause(errno);
            return facts;
        }
        if (got == 0) break;
        if (first) wide = StartsWideText(buffer, static_cast<size_t>(got));
        first = false;
        nul = nul || std::memchr(buffer, 0, static_cast<size_t>(got)) != nullptr;
        EVP_DigestUpdate(digest, buffer, static_cast<size_t>(got));
    }
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_DigestFinal_ex(digest, hash, &size);
    facts.sha256 = Hex(hash, size);
    if (nul && !wide) facts.problem = "это не текст: в файле есть нулевой байт";
    return facts;
}

} // namespace grade
