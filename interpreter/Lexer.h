// The lexer: reads one token at a time straight from Source at Pos into Token and TokenText.
// Keywords and operators are matched by prefix, case-insensitively, in the order of KeyWords.
// Under it lies a pure scan of one token at a position of any text, which reports a lexical
// fault instead of raising it, so that the editor can ask it as well.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "interpreter/Errors.h"
#include "interpreter/State.h"

namespace ruscript {

// Texts of the keyword and operator tokens by code (CP1251); codes 0-2, 30 and 31 are empty.
// Built at start-up, empty before and after.
extern std::array<AnsiString, kTokenCount> KeyWords;
void BuildKeyWords();
void DestroyKeyWords();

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

// Exactly one token, a comment included, into the state. Raises codes 2, 3 and 4.
void ScanToken(State& s);

// Scans the next token that is not a comment and offers it to the memo.
void ReadAndRemember(State& s);

// The current token as the memo remembers it: what the scan left, without scanning.
inline void RecallToken(State& s, TokenMemo::Entry& entry) {
    s.Token = entry.Token();
    s.Pos = entry.End;
    s.TokenEntry = &entry;
    const char* text = entry.Flags & TokenMemo::kInSource
                           ? s.Source.data() + (entry.End - entry.Length - 1)
                           : entry.Text;
    s.TokenText = std::string_view(text, entry.Length);
}

// The next token that is not a comment. Raises codes 2, 3 and 4.
inline void NextToken(State& s) {
    if (s.Remember) {
        if (TokenMemo::Entry* entry = s.Memo.Find(s.Pos)) return RecallToken(s, *entry);
        return ReadAndRemember(s);
    }
    do {
        ScanToken(s);
    } while (s.Token == TokenCode::tkComment);
}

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
