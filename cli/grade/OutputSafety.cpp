/*
 * Finds out, before a report is written, whether an output would land on an input, on another
 * output or on what looks like a work. CheckOutputs turns the names into Identity values and
 * compares those, so different spellings and links of one file count as the same. It returns the
 * text of the first conflict, or nothing.
 */
#include "cli/grade/OutputSafety.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "cli/grade/Shown.h"

namespace grade {
namespace fs = std::filesystem;
namespace {

// Who a file is: its device and inode when it exists, else its path made absolute, links in
// what exists of it followed (a link to a file yet to be made too).
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
    // An existing file never equals a missing one, and `path` is filled only for the missing, so
    // each kind is compared by what it has.
    bool operator==(const Identity& other) const {
        return exists == other.exists &&
               (exists ? device == other.device && inode == other.inode : path == other.path);
    }
};

// Where a file yet to be made will be: a link that leads nowhere yet leads there.
fs::path Destination(const std::string& file) {
    std::error_code error;
    fs::path path = fs::absolute(file, error);
    if (error) return file;
    // The limit of 40 hops ends a circle of links. A relative target is taken from the link's own
    // folder.
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

Identity IdentityOf(const std::string& file) {
    Identity identity;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        return identity;
    }
    // Reached whenever stat fails. Destination goes first because the file at a dangling link's
    // end is the one that would be created.
    std::error_code error;
    fs::path path = fs::weakly_canonical(Destination(file), error);
    identity.path = (error ? fs::path(file) : path).lexically_normal().string();
    return identity;
}

bool IsWorkName(const std::string& file) {
    std::string extension = fs::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return extension == ".txt";
}

std::string Refusal(const NamedFile& output, const std::string& why) {
    return "нельзя писать " + output.what + " в " + Shown(output.file) + ": " + why +
           " (ничего не записано)";
}

} // namespace

std::optional<std::string> CheckOutputs(const std::vector<NamedFile>& outputs,
                                        const std::vector<NamedFile>& inputs) {
    std::vector<Identity> in;
    in.reserve(inputs.size());
    for (const NamedFile& input : inputs)
        in.push_back(IdentityOf(input.file));
    std::vector<Identity> out;
    for (const NamedFile& output : outputs) {
        const Identity identity = IdentityOf(output.file);
        for (size_t i = 0; i < in.size(); ++i)
            if (in[i] == identity)
                return Refusal(output, "это " + inputs[i].what + " " + Shown(inputs[i].file));
        // out[i] belongs to outputs[i], because an identity is pushed for each output that passes.
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] == identity) return Refusal(output, "туда же пишется " + outputs[i].what);
        // A new file may be called *.txt; only an existing one is refused, and only for outputs
        // marked notOverWorks.
        if (identity.exists && output.notOverWorks && IsWorkName(output.file))
            return Refusal(output, "такой файл уже есть, и по имени он работа (*.txt); "
                                   "отчёт пишется в новый файл или в файл отчёта");
        out.push_back(identity);
    }
    return std::nullopt;
}

} // namespace grade
