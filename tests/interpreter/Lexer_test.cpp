/*
 * Checks how source text is cut into tokens, what state each scan leaves behind, and that the
 * memo's lexer agrees with the plain scanner. Most tests list texts beside the string that Tokens
 * builds by calling NextToken until the end or a fault. Others call ScanToken once, go back to a
 * saved position, or check the character classes and the KeyWords table directly. The last reads
 * each text through both lexers and compares the results entry by entry.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "interpreter/Errors.h"
#include "interpreter/Lexer.h"
#include "interpreter/LexerMemory.h"

using namespace ruscript;
using testing_support::Cp;
using testing_support::Utf;

namespace {

// Every token of the text up to the end, as "КЕЙ id:X num:X str:X", then "!code@pos" for a fault.
std::string Tokens(std::string_view utf8) {
    State s;
    s.Source = Cp(utf8);
    s.Pos = 1;
    // Declared outside the try so that tokens read before a fault stay in the result, as in "id:X
    // = !2@9".
    std::string out;
    try {
        for (NextToken(s); s.Token != TokenCode::tkEnd; NextToken(s)) {
            if (!out.empty()) out += ' ';
            switch (s.Token) {
            case TokenCode::tkIdent: out += "id:"; break;
            case TokenCode::tkNumber: out += "num:"; break;
            case TokenCode::tkString: out += "str:"; break;
            default: break;
            }
            out += Utf(TokenText(s));
        }
    } catch (const EInterpError& e) {
        out +=
            (out.empty() ? "!" : " !") + std::to_string(e.Code) + "@" + std::to_string(e.Position);
    }
    return out;
}

struct Row {
    std::string text, tokens;
};

void ExpectTokens(const std::vector<Row>& rows) {
    for (const auto& row : rows)
        EXPECT_EQ(Tokens(row.text), row.tokens) << row.text;
}

} // namespace

// A keyword needs no word boundary after it: ИМЯ splits into И and МЯ. It is looked for only where
// a token starts, so СЧЕТЕСЛИ stays one name. Numbers have no exponent form, and 1e5 is 1 followed
// by the name E5.
TEST(Lexer, WorkedExamples) {
    ExpectTokens({
        {"ИНАЧЕ", "ИНАЧЕ"},
        {"ИЛИЯ", "ИЛИ id:Я"},
        {"ИМЯ", "И id:МЯ"},
        {"НЕТ", "НЕ id:Т"},
        {"ПОКАЗ", "ПОКА id:З"},
        {"если", "ЕСЛИ"},
        {"ЕСЛИX1", "ЕСЛИ id:X1"},
        {"СЧЕТЕСЛИ", "id:СЧЕТЕСЛИ"},
        {"Сумма_2", "id:СУММА_2"},
        {"a=b", "id:A = id:B"},
        {"=<", "= <"},
        {"><", "> <"},
        {"1.2.3", "num:1.2.3"},
        {"1e5", "num:1 id:E5"},
        {"a / b", "id:A / id:B"},
        {"a // b", "id:A"},
    });
}

// The longer match wins: "<<=>>=" gives "<", "<=", ">", ">=". A number takes in digits and dots
// without judging them, so "12..3." is one token. Names may pass 32 characters; the fault at 33
// comes from ё, which is not a letter here, not from the length. Comment marks inside quotes are
// plain text.
TEST(Lexer, KeywordsOperatorsAndPrefixes) {
    ExpectTokens({
        {"цел абс сообщить тогда конецесли цикл конеццикла или",
         "ЦЕЛ АБС СООБЩИТЬ ТОГДА КОНЕЦЕСЛИ ЦИКЛ КОНЕЦЦИКЛА ИЛИ"},
        {"КонецЦиклаX", "КОНЕЦЦИКЛА id:X"},
        {"<> <= >= < > + - * / ^ ( ) ;", "<> <= >= < > + - * / ^ ( ) ;"},
        {"<<=>>=", "< <= > >="},
        {"ЕСЛ", "id:ЕСЛ"},    // cut short by the end of the text
        {"ИНАЧ", "И id:НАЧ"}, // not ИНАЧЕ, so И wins
        {"x1y_2", "id:X1Y_2"},
        {"abcdefghijklmnopqrstuvwxyzабвгде+1", "id:ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕ + num:1"}, // 32
        {"abcdefghijklmnopqrstuvwxyzабвгдеёж", "id:ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕ !4@33"},
        {"abcdefghijklmnopqrstuvwxyzабвгдежз_9",
         "id:ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗ_9"}, // longer
        {"abc", "id:ABC"},                           // Latin folded too
        {"Иван", "И id:ВАН"},
        {"5x", "num:5 id:X"},
        {"12..3.", "num:12..3."},
        {"'' 'a b{//}'", "str:'' str:'a b{//}'"},
        {"'\t'", "str:'\t'"},
        {"{a}{b}x{\r\n}y", "id:X id:Y"},
        {"a{\r\nz}b//c\r\nd", "id:A id:B id:D"},
    });
}

TEST(Lexer, EndsAndBlanks) {
    ExpectTokens({
        {"", ""},
        {" \t\r\n ", ""},
        {"{c} // d", ""},
        {"x", "id:X"},
        {"a\tb\rc\nd", "id:A id:B id:C id:D"},
        {"// only", ""},
    });
}

// An unclosed string faults where its line ends: "'ab" before a line break gives 4, the place of
// the break. An unclosed comment may cross lines, so it faults only past the whole text. Comments
// do not nest: in "{a{b}c}" the first "}" closes, c becomes a name and the last "}" faults at 7.
// The text with a zero byte gives its length, 3, because it would otherwise end at that byte.
TEST(Lexer, Faults) {
    ExpectTokens({
        {"'", "!2@2"},
        {"x = 'abc", "id:X = !2@9"},
        {"'ab\r\ncd'", "!2@4"},
        {"'ab\ncd'", "!2@4"},
        {"{ never\r\n closed", "!3@17"},
        {"{a{b}c}", "id:C !4@7"},
        {"_a", "!4@1"},
        {".5", "!4@1"},
        {"a,b", "id:A !4@2"},
        {"\"", "!4@1"},
        {"}", "!4@1"},
        {"Ё", "!4@1"},
        {"ё", "!4@1"},
        {"абвёг", "id:АБВ !4@4"},
        {"a\fb", "id:A !4@2"},
        {"\x01", "!4@1"},
        {std::string("a\0b", 3), "id:A !4@2"},
        {"x = 1 !", "id:X = num:1 !4@7"},
    });
}

// Unlike NextToken, a single scan also returns comments. Pos ends just past the token, so "  если
// x" leaves 7, and a line comment stops before its line break. Blanks before the end are still
// consumed: two of them leave Pos at 3.
TEST(Lexer, WhatEachScanLeaves) {
    struct Scan {
        std::string text;
        TokenCode token;
        std::string tokenText;
        int32_t pos;
    } rows[] = {
        {"  если x", TokenCode::tkIf, "ЕСЛИ", 7},
        {"abc+", TokenCode::tkIdent, "ABC", 4},
        {"abc", TokenCode::tkIdent, "ABC", 4},
        {"3.14)", TokenCode::tkNumber, "3.14", 5},
        {"'q' x", TokenCode::tkString, "'q'", 4},
        {"{c}x", TokenCode::tkComment, "{c}", 4},
        {"// c\r\nx", TokenCode::tkComment, "// c", 5},
        {"//", TokenCode::tkComment, "//", 3},
        {"", TokenCode::tkEnd, "", 1},
        {"  ", TokenCode::tkEnd, "", 3},
    };
    for (const auto& row : rows) {
        State s;
        s.Source = Cp(row.text);
        s.Pos = 1;
        ScanToken(s);
        EXPECT_EQ(s.Token, row.token) << row.text;
        EXPECT_EQ(Utf(TokenText(s)), row.tokenText) << row.text;
        EXPECT_EQ(s.Pos, row.pos) << row.text;
        EXPECT_EQ(TokenStart(s) >= 1, true);
    }
}

TEST(Lexer, RescanningFromASavedPositionGivesTheSameTokens) {
    State s;
    s.Source = Cp("ПОКА i < 3 ЦИКЛ {c} i = i + 1 КОНЕЦЦИКЛА");
    s.Pos = 1;
    NextToken(s);
    int32_t saved = s.Pos;
    std::vector<std::string> first, second;
    for (NextToken(s); s.Token != TokenCode::tkEnd; NextToken(s))
        first.emplace_back(TokenText(s));
    // Putting Pos back must be enough to read the text again, as a loop does when it returns to
    // its condition; the tokens since the first pass are not undone in any other way.
    s.Pos = saved;
    for (NextToken(s); s.Token != TokenCode::tkEnd; NextToken(s))
        second.emplace_back(TokenText(s));
    EXPECT_EQ(first, second);
    // Four tokens up to ЦИКЛ, five for the assignment and the closing word; the comment is not
    // counted.
    EXPECT_EQ(first.size(), 10u);
}

TEST(Lexer, CharacterClassesAndUpperText) {
    // An int counter, since an unsigned char would never reach 256. Where char is signed, bytes
    // from 128 up arrive as negative values, and the classes must hold for those too.
    for (int b = 0; b < 256; ++b) {
        char ch = static_cast<char>(b);
        bool letter = (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || b >= 0xC0;
        EXPECT_EQ(IsLetter(ch), letter) << b;
        EXPECT_EQ(IsDigit(ch), b >= 0x30 && b <= 0x39) << b;
        EXPECT_EQ(IsSpace(ch), b == 9 || b == 10 || b == 13 || b == 32) << b;
    }
    const rtl::AnsiString text = Cp("мир ёж Zz");
    // ё stays small because it is outside the letter ranges; the source text itself must not
    // change.
    EXPECT_EQ(Utf(UpperText(text.View())), "МИР ёЖ ZZ");
    EXPECT_EQ(Utf(text), "мир ёж Zz");
}

// Looked up by code, so that a new row anywhere in the table leaves the test as it is.
TEST(Lexer, KeyWordsTable) {
    using enum TokenCode;
    EXPECT_EQ(Utf(KeyWords[CodeOf(tkInt)]), "ЦЕЛ");
    EXPECT_EQ(Utf(KeyWords[CodeOf(tkEndLoop)]), "КОНЕЦЦИКЛА");
    EXPECT_EQ(Utf(KeyWords[CodeOf(tkAnd)]), "И");
    EXPECT_EQ(Utf(KeyWords[CodeOf(tkSemicolon)]), ";");
    // These kinds have no fixed spelling, so their rows hold no word.
    for (TokenCode code : {tkIdent, tkString, tkNumber, tkComment, tkEnd})
        EXPECT_TRUE(KeyWords[CodeOf(code)].empty());
}

// The memo's lexer reads the text three times from the start: nothing on the first read is
// kept, the second keeps what it reads, the third gives it back; each time every token, its
// place and text, and every fault is what the scanner gives.
TEST(Lexer, TheMemoGivesWhatTheScannerGives) {
    const std::string texts[] = {
        "ПОКА i < 3 ЦИКЛ {c} i = i + 1 КОНЕЦЦИКЛА",
        "a\tb\rc{\r\n}d // e\r\n'строка' 1.5 ИЛИ ИЛИЯ ИМЯ",
        "оченьдлинноеимяпеременнойбольшетридцатидвух = Сумма_2 + сумма_2",
        "x = " + std::string(70000, '7') + " + 'q'", // a token too long to keep
        "y = 1 + 'не закрыта",
        "z = 2 ? 3",
    };
    // Both lexers go through this one reader, so their lists are built alike. The do loop also
    // records the end token and its place; a fault ends the list as its last entry.
    auto read = [](State& s, auto next) {
        std::vector<std::string> tokens;
        s.Pos = 1;
        try {
            do {
                next(s);
                tokens.push_back(std::to_string(CodeOf(s.Token)) + "@" +
                                 std::to_string(TokenStart(s)) + "-" + std::to_string(s.Pos) + ":" +
                                 Utf(TokenText(s)));
            } while (s.Token != TokenCode::tkEnd);
        } catch (const EInterpError& e) {
            tokens.push_back("!" + std::to_string(e.Code) + "@" + std::to_string(e.Position));
        }
        return tokens;
    };
    for (const std::string& text : texts) {
        State scanned;
        scanned.Source = Cp(text);
        const auto expected = read(scanned, NextToken);
        State s;
        s.Source = Cp(text);
        // Asserted rather than expected, because the rounds below read through s.Memory.
        ASSERT_TRUE(BeginReading(s, true));
        for (int round = 1; round <= 3; ++round) {
            EXPECT_EQ(read(s, RecallingLexer::Next), expected)
                << round << ": " << text.substr(0, 40);
            // Position 1 works as the key because each of these texts starts with a token, with no
            // blank or comment before it.
            EXPECT_EQ(s.Memory->Tokens.Find(1) != nullptr, round >= 2) << round; // first token kept
        }
        EndReading(s);
        EXPECT_EQ(s.Memory, nullptr);
    }
}
