// No report may be written over what the grading reads, nor two reports into one file: a
// report whose file is the same (the same device and inode, or, for a file yet to be made, the
// same path) as the reference, the expected output, a work or another report is refused before
// anything is written. Nor is a table written over an existing *.txt file: that is how a
// forgotten report name (--csv ivanov.txt petrov.txt) would replace a work.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace grade {

// A file and what it is, for the refusal's words: "работа ivanov.txt", "отчёт csv".
struct NamedFile {
    std::string file;
    std::string what;
    bool notOverWorks = false; // an output that must not replace an existing *.txt file
};

// What is wrong, when anything is: "нельзя писать отчёт csv в ivanov.txt: это работа
// ivanov.txt".
std::optional<std::string> CheckOutputs(const std::vector<NamedFile>& outputs,
                                        const std::vector<NamedFile>& inputs);

} // namespace grade
