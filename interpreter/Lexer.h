// The lexer: reads one token at a time straight from Source at Pos into Token and TokenText.
// Keywords and operators are matched by prefix, case-insensitively, in the order of KeyWords.
#pragma once

#include <array>
#include <string_view>

#include "interpreter/State.h"

namespace ruscript {

// Texts of the keyword and operator tokens by code (CP1251); codes 0-2, 30 and 31 are empty.
// Built at start-up, empty before and after.
extern std::array<AnsiString, kTokenCount> KeyWords;
void BuildKeyWords();
void DestroyKeyWords();

// Exactly one token, a comment included.
void ScanToken(State& s);
// The next token that is not a comment. Raises codes 2, 3 and 4.
inline void NextToken(State& s) {
    do {
        ScanToken(s);
    } while (s.Token == TokenCode::tkComment);
}

// Each is entered on the first character of its kind of token, puts the token's text into
// TokenText and leaves Pos on the first character after it.
void ReadIdent(State& s);
void ReadNumber(State& s);
void ReadString(State& s);
void ReadBraceComment(State& s);
void ReadLineComment(State& s);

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

AnsiString UpperText(std::string_view text);

} // namespace ruscript
