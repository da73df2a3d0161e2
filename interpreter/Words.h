// The language's words: one row for each token code, in code order, saying what the token is:
// its text (the keywords' and operators', which the lexer matches), its role, an operator's
// priority and a built-in function's function. The lexer, the expressions, the check, the
// editor's colours and its help all read what they need of the words from here.
//
// A new built-in function is a row here (and its code in Tokens.h), its function in Builtins.h
// and its entry in the help.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "interpreter/Builtins.h"
#include "interpreter/Cp1251Literal.h"
#include "interpreter/Tokens.h"

namespace ruscript {

enum class WordRole : uint8_t {
    None,        // an identifier, a literal, a comment, the end: no text of its own
    Function,    // a built-in function: its name, then its argument in parentheses
    Statement,   // a statement's keyword that starts no block
    Block,       // a keyword of a conditional or a loop
    Logic,       // a logical operator
    Comparison,  // a comparison, which gives a boolean
    Arithmetic,  // an arithmetic operator
    Punctuation, // a parenthesis, the statement separator
};

struct Word {
    TokenCode Code;
    std::string_view Text; // CP1251, upper case; empty for a token that is no word
    WordRole Role = WordRole::None;
    int8_t Binary = 0; // as an operator between two operands, its priority (0: none)
    int8_t Prefix = 0; // as an operator before its operand, the priority that operand is read at
    BuiltinFunction Compute = nullptr; // a built-in function's
};

namespace words {
constexpr Word Plain(TokenCode code) {
    return {code, {}};
}
constexpr Word Keyword(TokenCode code, std::string_view text, WordRole role) {
    return {code, text, role};
}
constexpr Word Operator(TokenCode code, std::string_view text, WordRole role, int8_t binary,
                        int8_t prefix = 0) {
    return {code, text, role, binary, prefix};
}
constexpr Word Builtin(TokenCode code, std::string_view text, BuiltinFunction compute) {
    return {code, text, WordRole::Function, 0, 0, compute};
}
} // namespace words

// The lexer tries the texts in this order and takes the first that matches, so where one text
// is a prefix of another the longer one stands first (ИНАЧЕ and ИЛИ before И, "<>" and "<="
// before "<", ">=" before ">"). Priorities: ИЛИ and И 1, НЕ's operand 2, comparisons 3, + and -
// 4, * and / 5, ^ 6.
inline constexpr std::array<Word, kTokenCount> kWords = [] {
    using namespace words;
    using enum TokenCode;
    using enum WordRole;
    return std::array<Word, kTokenCount>{
        Plain(tkIdent),
        Plain(tkString),
        Plain(tkNumber),
        Builtin(tkInt, Cp1251<"ЦЕЛ">, Whole),
        Builtin(tkAbs, Cp1251<"АБС">, Abs),
        Keyword(tkMessage, Cp1251<"СООБЩИТЬ">, Statement),
        Keyword(tkIf, Cp1251<"ЕСЛИ">, Block),
        Keyword(tkThen, Cp1251<"ТОГДА">, Block),
        Keyword(tkElse, Cp1251<"ИНАЧЕ">, Block),
        Keyword(tkEndIf, Cp1251<"КОНЕЦЕСЛИ">, Block),
        Keyword(tkWhile, Cp1251<"ПОКА">, Block),
        Keyword(tkLoop, Cp1251<"ЦИКЛ">, Block),
        Keyword(tkEndLoop, Cp1251<"КОНЕЦЦИКЛА">, Block),
        Operator(tkOr, Cp1251<"ИЛИ">, Logic, 1),
        Operator(tkAnd, Cp1251<"И">, Logic, 1),
        Operator(tkNot, Cp1251<"НЕ">, Logic, 0, 2),
        Operator(tkEq, "=", Comparison, 3),
        Operator(tkNe, "<>", Comparison, 3),
        Operator(tkLe, "<=", Comparison, 3),
        Operator(tkGe, ">=", Comparison, 3),
        Operator(tkLt, "<", Comparison, 3),
        Operator(tkGt, ">", Comparison, 3),
        Operator(tkPlus, "+", Arithmetic, 4),
        Operator(tkMinus, "-", Arithmetic, 4, 4),
        Operator(tkMul, "*", Arithmetic, 5),
        Operator(tkDiv, "/", Arithmetic, 5),
        Operator(tkPower, "^", Arithmetic, 6),
        Keyword(tkLParen, "(", Punctuation),
        Keyword(tkRParen, ")", Punctuation),
        Keyword(tkSemicolon, ";", Punctuation),
        Plain(tkComment),
        Plain(tkEnd),
    };
}();

namespace detail {
consteval bool EveryRowIsItsCode() {
    for (int code = 0; code < kTokenCount; ++code)
        if (CodeOf(kWords[code].Code) != code) return false;
    return true;
}
// A row with a text has a role and the others none, and only an operator a priority. (A
// function's row is made only by Builtin(), which takes its function: GCC's null-pointer
// sanitizer makes a function's address no constant, so it is not compared here.)
consteval bool EveryRowIsWhole() {
    for (const Word& word : kWords) {
        const bool op = word.Role == WordRole::Logic || word.Role == WordRole::Comparison ||
                        word.Role == WordRole::Arithmetic;
        if (word.Text.empty() != (word.Role == WordRole::None)) return false;
        if (!op && (word.Binary != 0 || word.Prefix != 0)) return false;
        if (op && word.Binary == 0 && word.Prefix == 0) return false;
    }
    return true;
}
// No text begins with an earlier one, which would always match before it.
consteval bool EveryTextCanMatch() {
    for (int later = 0; later < kTokenCount; ++later)
        for (int earlier = 0; earlier < later; ++earlier)
            if (!kWords[earlier].Text.empty() &&
                kWords[later].Text.starts_with(kWords[earlier].Text))
                return false;
    return true;
}
// Texts are upper case (the lexer compares the text's upper case with them); a word's is made
// of letters, an operator's of none.
constexpr bool IsCapital(char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF);
}
constexpr bool IsSmall(char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return (b >= 'a' && b <= 'z') || b >= 0xE0;
}
consteval bool EveryTextIsUpperCase() {
    for (const Word& word : kWords)
        for (char ch : word.Text)
            if (IsSmall(ch) || IsCapital(ch) != IsCapital(word.Text[0])) return false;
    return true;
}
template <class Test> consteval uint64_t CodesWhere(Test test) {
    uint64_t mask = 0;
    for (int code = 0; code < kTokenCount; ++code)
        if (test(kWords[code])) mask |= uint64_t{1} << code;
    return mask;
}
constexpr bool In(uint64_t codes, TokenCode code) {
    return (codes >> CodeOf(code)) & 1;
}
} // namespace detail
static_assert(kTokenCount <= 64);
static_assert(detail::EveryRowIsItsCode(), "a row stands where its token code is not");
static_assert(detail::EveryRowIsWhole(), "a row lacks what its role needs, or has more");
static_assert(detail::EveryTextCanMatch(), "a text stands after one of its prefixes");
static_assert(detail::EveryTextIsUpperCase(), "a text in lower case, or of letters and more");

// The texts of the keyword and operator tokens by code (CP1251); the other codes' are empty.
inline constexpr std::array<std::string_view, kTokenCount> KeyWords = [] {
    std::array<std::string_view, kTokenCount> texts{};
    for (int code = 0; code < kTokenCount; ++code)
        texts[code] = kWords[code].Text;
    return texts;
}();

constexpr const Word& WordOf(TokenCode code) {
    return kWords[CodeOf(code)];
}

// A token whose text is its row's: a keyword or an operator.
constexpr bool IsKeyword(TokenCode code) {
    constexpr uint64_t kCodes = detail::CodesWhere([](const Word& w) { return !w.Text.empty(); });
    return detail::In(kCodes, code);
}
// A keyword made of letters (ЕСЛИ, И, ЦЕЛ): the lexer matches it inside a longer name too.
constexpr bool IsWordKeyword(TokenCode code) {
    constexpr uint64_t kCodes = detail::CodesWhere(
        [](const Word& w) { return !w.Text.empty() && detail::IsCapital(w.Text[0]); });
    return detail::In(kCodes, code);
}
constexpr bool IsFunction(TokenCode code) {
    constexpr uint64_t kCodes =
        detail::CodesWhere([](const Word& w) { return w.Role == WordRole::Function; });
    return detail::In(kCodes, code);
}
constexpr bool IsBlockKeyword(TokenCode code) {
    constexpr uint64_t kCodes =
        detail::CodesWhere([](const Word& w) { return w.Role == WordRole::Block; });
    return detail::In(kCodes, code);
}
constexpr bool IsComparison(TokenCode code) {
    constexpr uint64_t kCodes =
        detail::CodesWhere([](const Word& w) { return w.Role == WordRole::Comparison; });
    return detail::In(kCodes, code);
}

// The built-in functions' codes, in table order.
inline constexpr auto kFunctions = [] {
    constexpr int kCount = std::popcount(
        detail::CodesWhere([](const Word& w) { return w.Role == WordRole::Function; }));
    std::array<TokenCode, kCount> codes{};
    int k = 0;
    for (const Word& word : kWords)
        if (word.Role == WordRole::Function) codes[k++] = word.Code;
    return codes;
}();

// Priorities of the operators that join two operands, by code; 0 for every other token, НЕ
// included, which is a prefix only.
inline constexpr std::array<int32_t, kTokenCount> kBinaryPriorities = [] {
    std::array<int32_t, kTokenCount> priorities{};
    for (int code = 0; code < kTokenCount; ++code)
        priorities[code] = kWords[code].Binary;
    return priorities;
}();
constexpr int32_t BinaryPriority(TokenCode code) {
    return kBinaryPriorities[CodeOf(code)];
}
// The operators that join two operands.
constexpr bool IsBinaryOperator(TokenCode code) {
    return BinaryPriority(code) > 0;
}
// An operator's priority: as it joins two operands, or for НЕ, a prefix only, the priority its
// operand is read at.
constexpr int32_t Priority(TokenCode code) {
    const Word& word = WordOf(code);
    return word.Binary != 0 ? word.Binary : word.Prefix;
}

} // namespace ruscript
