// The submissions of a grading: the files given, and in each folder given everything named
// *.txt below it (a file, a link, anything else named so, which then says why it cannot be
// graded), all in the order of their names; and what is known of a file before it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace grade {

struct Submission {
    std::string file;
    std::optional<std::string> problem; // why it cannot be graded, when that is known already
};

// Sorted by name (bytes); each file named or found once for each time it was. A folder met in
// the search that is `listings` (the listing folder, when it is inside a class's folder) is not
// searched: the listings of an earlier run are no works.
std::vector<Submission> FindSubmissions(const std::vector<std::string>& given,
                                        const std::string& listings = "");

struct FileFacts {
    std::string sha256;                 // in hex
    std::optional<std::string> problem; // why it cannot run: unreadable, not a regular file,
                                        // not text (a NUL byte outside UTF-16)
    int error = 0;                      // the system's error when it could not be opened
    std::string head;                   // its first bytes, when asked for
    bool cut = false;                   // the file goes on past them
};

// Reads the file once, in pieces: its SHA-256, whether it can be a program, and its first
// `head` bytes.
FileFacts InspectFile(const std::string& file, size_t head = 0);

// Why a path that is not a regular file cannot be graded: "это папка, а не файл", "ссылка
// никуда не ведёт" and the like; none for a regular file (or one that cannot be looked at).
std::optional<std::string> NotAFile(const std::string& file);

// A system error that is the machine's and not the file's: out of descriptors or of memory.
bool IsResourceError(int error);

} // namespace grade
