// Standard output and standard error for the command-line programs, every write checked. The
// first write that fails is remembered and nothing more is written; the program then ends
// with exit status 2, after one line on standard error saying why when that can still be
// written.
#pragma once

#include <string>
#include <string_view>

namespace cli {

enum class Stream { Out, Err };

class Output {
public:
    explicit Output(std::string program) : program_(std::move(program)) {}

    // `utf8` as it stands, flushed at once. Text for standard error comes after everything
    // written to standard output so far. False once any write has failed.
    bool Write(Stream stream, std::string_view utf8);
    // One line: `head` (UTF-8), `cp1251` converted to UTF-8 piece by piece (so that a long
    // value needs no second copy), `tail` (UTF-8) and a line break, flushed at once.
    bool Line(Stream stream, std::string_view head, std::string_view cp1251 = {},
              std::string_view tail = {});

    bool Failed() const noexcept { return error_ != 0; }
    // `status` when everything was written; else 2, after the line "PROGRAM: не удалось
    // записать вывод: CAUSE" on standard error.
    int Status(int status);

private:
    bool Put(Stream stream, std::string_view utf8);
    bool Flush(Stream stream);
    bool Failure(Stream stream);

    std::string program_;
    int error_ = 0;
    Stream failed_ = Stream::Out;
};

} // namespace cli
