// The lexer's pure scan: one token at a position of any text, a lexical fault reported instead of
// raised, with nothing of a run's state. The run's lexer reads through it (Lexer.h), and so can
// the editor, its colours and its help. Keywords and operators are matched by prefix,
// case-insensitively, in the order of the words' table (Words.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "interpreter/Errors.h"
#include "interpreter/Tokens.h"
#include "interpreter/Words.h"
#include "rtl/AnsiString.h"

namespace ruscript {

// What one scan finds at `pos` (1-based) of `text`, comments included: the token, where it
// begins once blanks are skipped, and where it ends (the Pos after it). A lexical fault (codes 2,
// 3 and 4) is reported with the place the lexer gives it; Start is then where the open string
// or comment began, or the unexpected character itself.
struct Scan {
    TokenCode Token = TokenCode::tkEnd;
    int32_t Start = 0;
    int32_t End = 0;
    std::optional<ErrorCode> Fault;
    int32_t FaultPos = 0;
};
Scan ScanAt(std::string_view text, int32_t pos);

namespace detail {
enum : unsigned char { kLetter = 1, kDigit = 2, kSpace = 4, kIdentTail = 8 };
extern const std::array<unsigned char, 256> kCharClass;
inline bool Has(char ch, unsigned char cls) {
    return (kCharClass[static_cast<unsigned char>(ch)] & cls) != 0;
}
} // namespace detail

inline bool IsLetter(char ch) {
    return detail::Has(ch, detail::kLetter);
}
inline bool IsDigit(char ch) {
    return detail::Has(ch, detail::kDigit);
}
inline bool IsSpace(char ch) {
    return detail::Has(ch, detail::kSpace);
}
// A character that can stand in a name after its first: a letter, a digit or "_".
inline bool IsNameChar(char ch) {
    return detail::Has(ch, detail::kIdentTail);
}

rtl::AnsiString UpperText(std::string_view text);

} // namespace ruscript
