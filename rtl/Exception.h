// The errors this program raises. One root, `Error`, whose what() is UTF-8 for every C++ caller
// and front end; each error type keeps its own text in one encoding only.
#pragma once

#include <exception>
#include <string>

#include "rtl/AnsiString.h"

namespace rtl {

class Error : public std::exception {
public:
    explicit Error(std::string utf8Message) : what_(std::move(utf8Message)) {}
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// The run-time library's Exception family: the errors that a run reports, whose message is
// CP1251 text like everything inside the interpreter.
class Exception : public Error {
public:
    explicit Exception(AnsiString message);
    const AnsiString& Message() const noexcept { return message_; }

private:
    AnsiString message_;
};

// A single-character read outside its text.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be read or written. The message is UTF-8: it names the file.
class EInOutError : public Error {
public:
    using Error::Error;
};

} // namespace rtl
