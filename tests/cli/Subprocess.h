// The command-line programs run as subprocesses, in a folder of the test's own: the programs
// are written in UTF-8 here and to their files in CP1251, as the window saves them.
#pragma once

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"

namespace testing_support {

struct Result {
    std::string out, err;
    int status = -1;
};

class Subprocess : public testing::Test {
protected:
    void SetUp() override {
        // The programs run get SIGINT as it should be, whatever this process was started with
        // (a test driver may ignore it).
        std::signal(SIGINT, SIG_DFL);
        dir_ = std::filesystem::temp_directory_path() /
               ("ruscript-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path WriteBytes(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A program, UTF-8 here, CP1251 in the file.
    std::filesystem::path Write(const std::string& name, const std::string& utf8) {
        return WriteBytes(name, Cp(utf8).Bytes());
    }
    std::string Read(const std::string& name) { return ReadFileBytes(dir_ / name); }

    // Runs `shell` with bash in the test's folder, $RUN being the runner and $GRADE the grader,
    // in the C locale (the grader's CSV would be Russian under a Russian one).
    Result Shell(const std::string& shell) {
        WriteBytes("script.sh", "export LC_ALL=C\nRUN='" RUSCRIPT_RUN_PATH
                                "'\nGRADE='" RUSCRIPT_GRADE_PATH "'\n" +
                                    shell + "\n");
        std::string command =
            "cd '" + dir_.string() + "' && bash script.sh >out.txt 2>err.txt </dev/null";
        int raw = std::system(command.c_str());
        return {Read("out.txt"), Read("err.txt"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
    }

    std::filesystem::path dir_;
};

// The records of an RFC 4180 text: fields split at commas (or `separator`) outside quotes,
// records at CR LF.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text,
                                                      char separator = ',') {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (quoted) {
            if (ch != '"')
                field += ch;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == separator) {
            record.push_back(std::move(field));
            field.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            record.push_back(std::move(field));
            field.clear();
            records.push_back(std::move(record));
            record.clear();
        } else {
            field += ch;
        }
    }
    return records;
}

} // namespace testing_support
