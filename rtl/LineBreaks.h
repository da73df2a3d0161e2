// Program texts keep CR LF line breaks; loading turns every CR LF, lone CR and lone LF into one.
#pragma once

#include <string>
#include <string_view>

#include "rtl/AnsiString.h"

namespace rtl {

// Every CR LF, lone CR and lone LF of `text` becomes `lineBreak`.
template <typename Char>
std::basic_string<Char> ReplaceLineBreaks(std::basic_string_view<Char> text,
                                          std::basic_string_view<Char> lineBreak) {
    std::basic_string<Char> out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        Char ch = text[i];
        if (ch != Char('\r') && ch != Char('\n')) {
            out += ch;
            continue;
        }
        out += lineBreak;
        if (ch == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n')) ++i;
    }
    return out;
}

// The program text with CR LF line breaks.
inline AnsiString NormalizeLineBreaks(std::string_view cp1251) {
    return AnsiString(ReplaceLineBreaks<char>(cp1251, "\r\n"));
}

} // namespace rtl
