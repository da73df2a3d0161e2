// The 8-bit text type: CP1251 bytes in a std::string, indexed from 1 like the program text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/Exception.h"

namespace rtl {

using AnsiString = std::string;

[[noreturn]] void RaiseRangeError(int64_t index, size_t length);

// The range-checked read of one character: index 1 is the first byte.
inline char CharAt(std::string_view text, int64_t index) {
    if (index < 1 || static_cast<uint64_t>(index) > text.size())
        RaiseRangeError(index, text.size());
    return text[static_cast<size_t>(index - 1)];
}

AnsiString IntToStr(int64_t value);

} // namespace rtl
