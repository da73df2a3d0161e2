/*
 * Checks how a text position becomes a line number and how a fault becomes a message. LineOfPos is
 * pinned by hand-written rows, then serves as the yardstick for RunLines and LineIndex. The other
 * tests build an EInterpError from a State and compare the ErrorMessages table with its texts.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "interpreter/Errors.h"
#include "interpreter/LineIndex.h"
#include "interpreter/State.h"

using namespace ruscript;
using testing_support::Cp;
using testing_support::Utf;

TEST(LineOfPos, CountsCrLfPairsUpToThePosition) {
    const std::string text = "ab\r\ncd\r\nef"; // lines start at 1, 5, 9
    struct Row {
        std::string text;
        int32_t position, line;
    } rows[] = {
        {text, 1, 1},    {text, 2, 1}, {text, 3, 2}, // the CR itself begins a counted pair
        {text, 4, 2},    {text, 5, 2}, {text, 7, 3},  {text, 9, 3},      {text, 11, 3},
        {text, 99, 3},   {text, 0, 1}, {text, -5, 1}, {"a\nb\nc", 5, 1}, // lone LF does not count
        {"a\rb", 3, 1},                                                  // lone CR does not count
        {"x\r\n", 4, 2}, // past a final line break: the empty line after it
        {"", 1, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LineOfPos(row.text, row.position), row.line) << row.position;
}

// A run's lines look for the breaks only as far as asked, and give LineOfPos's line whatever
// the order of the positions asked for; so does the index of a whole text.
TEST(RunLines, GiveLineOfPosAskedInAnyOrder) {
    const std::string texts[] = {
        "ab\r\ncd\r\nef", "\r\n\r\n\r\n", "a\r\r\n\n\r\nb\r", "x\r\n", "", "\r", "no breaks"};
    for (const std::string& text : texts) {
        const int32_t size = static_cast<int32_t>(text.size());
        std::vector<int32_t> forward, backward, leaps;
        for (int32_t p = -1; p <= size + 2; ++p)
            forward.push_back(p);
        backward.assign(forward.rbegin(), forward.rend());
        // Asks for the farthest of three first (2, 0, 1, then 5, 3, 4), so RunLines must also
        // answer behind a point it has already passed.
        for (int32_t p = 0; p <= size + 2; p += 3)
            leaps.insert(leaps.end(), {p + 2, p, p + 1});
        const LineIndex whole(text);
        for (const auto& order : {forward, backward, leaps}) {
            // Fresh for each order, so that breaks found in one order cannot help the next.
            RunLines lines;
            for (int32_t p : order) {
                EXPECT_EQ(lines.Of(text, p), LineOfPos(text, p))
                    << testing::PrintToString(text) << " at " << p;
                EXPECT_EQ(whole.Of(p), LineOfPos(text, p)) << testing::PrintToString(text);
            }
        }
    }
}

TEST(EInterpError, MessageNamesTheLineThenTheFault) {
    State s;
    s.Source = Cp("a = 1\r\nb = c");
    EInterpError e(s, ErrorCode::UnknownVariable, 12);
    EXPECT_EQ(Utf(e.Message()), "Строка 2\r\nНеизвестная переменная");
    EXPECT_EQ(e.Code, 1);
    EXPECT_EQ(e.Position, 12);
    EInterpError copy = e;
    EXPECT_EQ(copy.Message(), e.Message());
    EXPECT_EQ(copy.Position, 12);
}

TEST(ErrorMessages, EveryText) {
    // The index is the error code: 13 is the missing expression, 17 the missing closing bracket. A
    // larger kErrorCount without a new row here would leave null pointers at the end of the array.
    const char* texts[kErrorCount] = {
        "Ожидается открывающая скобка",
        "Неизвестная переменная",
        "Пропущен конец строки",
        "Пропущен конец комментария",
        "Неожиданый символ",
        "Пропущен оператор или точка с запятой",
        "Недопустимая операция",
        "Ожидается оператор присваивания",
        "Неожиданный оператор",
        "В условном операторе нет зарезервированного слова \"ТОГДА\"",
        "В условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\"",
        "В операторе цикла нет зарезервированного слова \"ЦИКЛ\"",
        "В операторе цикла нет зарезервированного слова \"КОНЕЦЦИКЛА\"",
        "Ожидается выражение",
        "",
        "",
        "",
        "Ожидается закрывающая скобка",
        "",
        "",
    };
    for (int code = 0; code < kErrorCount; ++code)
        EXPECT_EQ(Utf(ErrorMessages[code]), texts[code]);
}
