// The run-time library's error family: every error that a run reports carries a message text
// (CP1251 bytes, like all text inside the interpreter).
#pragma once

#include <exception>
#include <string>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A single-character read outside its text.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

} // namespace rtl
