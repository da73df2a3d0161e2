// Between Qt's strings and the run's CP1251 text: what the window shows of a run, and the
// editor's text as the lexer reads it.
#pragma once

#include <QString>
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"

namespace app {

inline QString ToQt(const rtl::AnsiString& cp1251) {
    return QString::fromStdU16String(rtl::Cp1251ToUtf16(cp1251));
}

// A character as the lexer reads it: its CP1251 byte, or, when it has none, 0x01, a byte that
// begins no token.
inline char LexerByte(QChar ch) {
    const int byte = rtl::UnicodeToCp1251(ch.unicode());
    return static_cast<char>(byte <= 0 ? 0x01 : byte);
}

// A line as the lexer reads it: one byte for each UTF-16 unit, so that positions match.
inline std::string LexerBytes(const QString& line) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(line.size()));
    for (QChar ch : line)
        bytes += LexerByte(ch);
    return bytes;
}

} // namespace app
