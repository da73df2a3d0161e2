// The record of one token as the lexer read it: the current token of a run, and each record the
// lexer keeps of a token read before (TokenMemo.h). Only the lexer writes one.
#pragma once

#include <cstdint>
#include <string_view>

#include "interpreter/Tokens.h"

namespace ruscript {

// A name's variable slot: the index of its record in Vars, or one of these.
constexpr int32_t kNoVariable = -1;  // no variable of the name exists
constexpr int32_t kUnknownSlot = -2; // not known: the name is looked up by its text

// Where a block ends, as its scan finds it: for a conditional, right after its last ИНАЧЕ at
// its own level (0: none) and right after its КОНЕЦЕСЛИ; for a loop, right after its КОНЕЦЦИКЛА.
struct BlockEnds {
    int32_t ElsePos;
    int32_t EndPos;
};

// One token as the lexer read it: the current token (State::Current) and each record of the
// lexer's memo are one of these, 24 bytes.
struct Lexeme {
    union {
        const char* Text = nullptr; // an identifier's upper-case text
        double Value;               // a number literal's value, once converted (kHasValue)
        BlockEnds Block;            // after ТОГДА or ЦИКЛ: its block's ends (kHasBlock)
    };
    int32_t From = 0;    // in the memo: the Pos that the token's read starts from; 0 elsewhere
    int32_t End = 0;     // the Pos after the token
    uint16_t Length = 0; // of the token's text; kLongToken: see State::LongLength
    uint8_t Code = 0;
    uint8_t Flags = 0;
    int32_t Slot = kNoVariable; // in the memo: an identifier's variable slot, once it is known

    TokenCode Token() const { return static_cast<TokenCode>(Code); }
};
static_assert(sizeof(Lexeme) == 24);

enum : uint8_t {
    kInSource = 1, // the text lies in Source, ending at End: a number, string or comment
    kHasValue = 2, // a number literal whose Value is known
    kNamed = 4,    // an identifier whose Text is a name kept for the run, with its variable slot
    kHasBlock = 8, // ТОГДА or ЦИКЛ whose Block is known
};
constexpr uint16_t kLongToken = 0xFFFF;

// A name kept for the run (kNamed), as the memo keeps it: its length and its variable's slot
// just before its bytes.
constexpr size_t kKeptNameHeader = 2 * sizeof(int32_t);
inline int32_t& SlotOfKept(const char* name) {
    return *reinterpret_cast<int32_t*>(const_cast<char*>(name) - sizeof(int32_t));
}
inline std::string_view TextOfKept(const char* name) {
    return {name, static_cast<size_t>(*reinterpret_cast<const int32_t*>(name - kKeptNameHeader))};
}

} // namespace ruscript
