// Token codes: a keyword's or operator's code is its index in KeyWords.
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

} // namespace ruscript
