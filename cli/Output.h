// Standard output and standard error for ruscript-run, written straight to their descriptors,
// every write checked. The first write that fails is remembered and nothing more is written;
// the program then ends with exit status 2, after one line on standard error saying why when
// that can still be written. A write that waits for a reader (a pipe, a terminal) gives up
// once the run has been stopped (Watchers.h): that stream is abandoned, and the program ends
// with the stop's status.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cli {

enum class Stream { Out, Err };

class Output {
public:
    explicit Output(std::string program) : program_(std::move(program)) {}

    // `utf8` as it stands. Text for standard error comes after everything written to standard
    // output so far. False once any write has failed, or this stream was abandoned.
    bool Write(Stream stream, std::string_view utf8);
    // One line: `head` (UTF-8), `cp1251` converted to UTF-8 piece by piece (so that a long
    // value needs no second copy), `tail` (UTF-8) and a line break.
    bool Line(Stream stream, std::string_view head, std::string_view cp1251 = {},
              std::string_view tail = {});

    bool Failed() const noexcept { return error_ != 0; }
    bool Abandoned() const noexcept { return abandoned_[0] || abandoned_[1]; }
    // `status` when everything was written; else 2, after the line "PROGRAM: не удалось
    // записать вывод: CAUSE" on standard error. After an abandoned stream, `status` too, with
    // a line that says the output is not whole.
    int Status(int status);

private:
    // How a descriptor is written (Put): a pipe, a terminal or a socket may make a write wait.
    enum class Kind { Unknown, NeverWaits, Pipe, Socket, Polled };
    static Kind KindOf(int fd);

    bool Put(Stream stream, std::string_view utf8);
    bool Abandon(Stream stream);
    bool Failure(Stream stream, int error);

    std::string program_;
    int error_ = 0;
    Stream failed_ = Stream::Out;
    std::array<Kind, 2> kinds_{};
    std::array<bool, 2> abandoned_{};
};

// Text for one stream gathered and written in blocks of 64 KiB: output of millions of lines
// at once (the check's marks, the counts) takes a write a block rather than a line.
class BlockOutput {
public:
    BlockOutput(Output& out, Stream stream) : out_(out), stream_(stream) {}
    // False once a write has failed.
    bool Add(std::string_view utf8);
    // Writes what is left.
    bool End();

private:
    Output& out_;
    Stream stream_;
    std::string block_;
};

} // namespace cli
