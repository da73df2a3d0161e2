// Token codes: a keyword's or operator's code is the index of its row in the table of the
// language's words (Words.h), which says what each is.
#pragma once

#include <cstdint>

namespace ruscript {

// In the order of the words' table, from 0 (Words.h checks each row against its code).
enum class TokenCode : int32_t {
    tkIdent,
    tkString,
    tkNumber,
    tkInt,     // ЦЕЛ
    tkAbs,     // АБС
    tkMessage, // СООБЩИТЬ
    tkIf,      // ЕСЛИ
    tkThen,    // ТОГДА
    tkElse,    // ИНАЧЕ
    tkEndIf,   // КОНЕЦЕСЛИ
    tkWhile,   // ПОКА
    tkLoop,    // ЦИКЛ
    tkEndLoop, // КОНЕЦЦИКЛА
    tkOr,      // ИЛИ
    tkAnd,     // И
    tkNot,     // НЕ
    tkEq,      // =
    tkNe,      // <>
    tkLe,      // <=
    tkGe,      // >=
    tkLt,      // <
    tkGt,      // >
    tkPlus,    // +
    tkMinus,   // -
    tkMul,     // *
    tkDiv,     // /
    tkPower,   // ^
    tkLParen,  // (
    tkRParen,  // )
    tkSemicolon,
    tkComment,
    tkEnd,
};

constexpr int kTokenCount = static_cast<int>(TokenCode::tkEnd) + 1;

constexpr int32_t CodeOf(TokenCode token) {
    return static_cast<int32_t>(token);
}

} // namespace ruscript
