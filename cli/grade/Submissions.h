// The submissions of a grading: the files given, and in each folder given every *.txt file
// below it, in the order of their names; and what is known of a file before it runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace grade {

struct Submission {
    std::string file;
    std::optional<std::string> problem; // why it cannot be graded, when that is known already
};

std::vector<Submission> FindSubmissions(const std::vector<std::string>& given);

struct FileFacts {
    std::string sha256;                 // in hex
    std::optional<std::string> problem; // why it cannot run: unreadable, not a regular file,
                                        // not text (a NUL byte outside UTF-16)
};

// Reads the file once, in pieces: its SHA-256, and whether it can be a program.
FileFacts InspectFile(const std::string& file);

} // namespace grade
