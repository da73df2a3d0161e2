// The 8-bit text type: CP1251 bytes, indexed from 1 like the program text. A type of its own,
// so that it never mixes with UTF-8 text by accident: the code page functions (CodePage.h) are
// the only way between the two.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

class AnsiString {
public:
    AnsiString() = default;
    // From bytes that already are CP1251: a slice of the program, a file read as CP1251.
    explicit AnsiString(std::string_view cp1251) : bytes_(cp1251) {}
    explicit AnsiString(const char* cp1251) : bytes_(cp1251) {}
    explicit AnsiString(std::string&& cp1251) noexcept : bytes_(std::move(cp1251)) {}

    std::string_view View() const noexcept { return bytes_; }
    const std::string& Bytes() const noexcept { return bytes_; }
    std::string TakeBytes() && noexcept { return std::move(bytes_); }

    const char* data() const noexcept { return bytes_.data(); }
    size_t size() const noexcept { return bytes_.size(); }
    bool empty() const noexcept { return bytes_.empty(); }
    char operator[](size_t index) const noexcept { return bytes_[index]; }

    void clear() noexcept { bytes_.clear(); }
    void reserve(size_t capacity) { bytes_.reserve(capacity); }
    // Appends CP1251 bytes (a slice of the program or of another AnsiString).
    AnsiString& AppendBytes(std::string_view cp1251) {
        bytes_.append(cp1251);
        return *this;
    }
    AnsiString& operator+=(const AnsiString& tail) { return AppendBytes(tail.bytes_); }
    AnsiString& operator+=(char byte) {
        bytes_ += byte;
        return *this;
    }
    friend AnsiString operator+(AnsiString head, const AnsiString& tail) {
        head += tail;
        return head;
    }

    bool operator==(const AnsiString&) const = default;
#if defined(__cpp_lib_three_way_comparison) // a library whose strings have <=>
    auto operator<=>(const AnsiString&) const = default;
#endif

private:
    std::string bytes_;
};

[[noreturn]] void RaiseRangeError(int64_t index, size_t length);

// The range-checked read of one character: index 1 is the first byte.
inline char CharAt(std::string_view text, int64_t index) {
    if (index < 1 || static_cast<uint64_t>(index) > text.size())
        RaiseRangeError(index, text.size());
    return text[static_cast<size_t>(index - 1)];
}

AnsiString IntToStr(int64_t value);

} // namespace rtl
