// Token codes (a keyword's or operator's code is its index in KeyWords) and the record of one
// token as the lexer read it.
#pragma once

#include <cstdint>

namespace ruscript {

enum class TokenCode : int32_t {
    tkIdent = 0,
    tkString = 1,
    tkNumber = 2,
    tkInt = 3,      // ЦЕЛ
    tkAbs = 4,      // АБС
    tkMessage = 5,  // СООБЩИТЬ
    tkIf = 6,       // ЕСЛИ
    tkThen = 7,     // ТОГДА
    tkElse = 8,     // ИНАЧЕ
    tkEndIf = 9,    // КОНЕЦЕСЛИ
    tkWhile = 10,   // ПОКА
    tkLoop = 11,    // ЦИКЛ
    tkEndLoop = 12, // КОНЕЦЦИКЛА
    tkOr = 13,      // ИЛИ
    tkAnd = 14,     // И
    tkNot = 15,     // НЕ
    tkEq = 16,      // =
    tkNe = 17,      // <>
    tkLe = 18,      // <=
    tkGe = 19,      // >=
    tkLt = 20,      // <
    tkGt = 21,      // >
    tkPlus = 22,    // +
    tkMinus = 23,   // -
    tkMul = 24,     // *
    tkDiv = 25,     // /
    tkPower = 26,   // ^
    tkLParen = 27,  // (
    tkRParen = 28,  // )
    tkSemicolon = 29,
    tkComment = 30,
    tkEnd = 31,
};

constexpr int kTokenCount = 32;

constexpr int32_t CodeOf(TokenCode token) {
    return static_cast<int32_t>(token);
}

constexpr bool IsKeyword(TokenCode token) {
    return token >= TokenCode::tkInt && token <= TokenCode::tkSemicolon;
}

// Priorities of the operators that join two operands (ИЛИ and И 1, comparisons 3, + and - 4,
// * and / 5, ^ 6); 0 for every other token, НЕ included, which is a prefix only (its operand
// is read at priority 2).
inline constexpr int32_t kNotPriority = 2;
inline constexpr int32_t kBinaryPriorities[kTokenCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // up to КОНЕЦЦИКЛА
    1, 1, 0, 3, 3, 3, 3, 3, 3, 4, 4, 5, 5, 6, 0, 0, 0, 0, 0};
constexpr int32_t BinaryPriority(TokenCode code) {
    return kBinaryPriorities[CodeOf(code)];
}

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

} // namespace ruscript
