/*
 * Feeds short programs to the interpreter as text and compares what a run leaves behind: the boxes
 * it showed, its described result and its escaped error text. The tests supply only tables, and
 * ExpectRuns gives each row a run of its own. A program that fails is an ordinary row here: its
 * message is expected among the boxes, and its result is whatever stood when the run ended.
 */
#include <gtest/gtest.h>

#include "RunSupport.h"

using namespace testing_support;

namespace {

struct Row {
    std::string program;
    std::vector<std::string> boxes; // what ShowMessage showed, in order
    // A kind word, a space and the value, as in "real 13"; "str " is therefore an empty string,
    // the result of a program that sets none.
    std::string result;
};

void ExpectRuns(const std::vector<Row>& rows) {
    for (const auto& row : rows) {
        Outcome out = RunText(row.program);
        EXPECT_EQ(out.boxes, row.boxes) << row.program;
        EXPECT_EQ(out.result, row.result) << row.program;
        // Checked for failing programs too: a fault has to arrive as a box and leave this text
        // empty.
        EXPECT_EQ(out.escaped, "") << row.program;
    }
}

// The line number is part of the text, so both constants fit only faults on the first line of a
// program.
const std::string kUnknown = "Строка 1\r\nНеизвестная переменная";
const std::string kUnexpected = "Строка 1\r\nНеожиданный оператор";

} // namespace

TEST(Statements, WorkedExamples) {
    const std::string nestedIf = " ЕСЛИ a > 0 ТОГДА ЕСЛИ b > 0 ТОГДА x = 1 ИНАЧЕ x = 2 КОНЕЦЕСЛИ "
                                 "ИНАЧЕ x = 3 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = x";
    // With x = 0 the value from the last ИНАЧЕ stands, 3; with x = 1 both are passed over and a
    // stays 1.
    const std::string twoElses =
        " ЕСЛИ x > 0 ТОГДА a = 1 ИНАЧЕ a = 2 ИНАЧЕ a = 3 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = a";
    // In the loop i runs from 0 to 3 and adds 1, 1, 10 and 1, which makes 13. A stray ")" inside a
    // block drops the rest of that block without a message: c = 3 still runs, but b was never
    // assigned, so reading it fails. At the top level the same ")" is a fault.
    ExpectRuns({
        {"i = 0 n = 0 ПОКА i < 4 ЦИКЛ ЕСЛИ i = 2 ТОГДА n = n + 10 ИНАЧЕ n = n + 1 КОНЕЦЕСЛИ "
         "i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = n",
         {},
         "real 13"},
        {"a = 1 b = 1" + nestedIf, {}, "real 1"},
        {"a = 1 b = 0" + nestedIf, {}, "real 2"},
        {"a = 0 b = 1" + nestedIf, {}, "real 3"},
        {"x = 1" + twoElses, {}, "real 1"},
        {"x = 0" + twoElses, {}, "real 3"},
        {"ЕСЛИ 1 ТОГДА a = 1 ) b = 2 КОНЕЦЕСЛИ c = 3 РЕЗУЛЬТАТ = c", {}, "real 3"},
        {"ЕСЛИ 1 ТОГДА a = 1 ) b = 2 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = b", {kUnknown}, "str "},
        {"a = 1 )", {kUnexpected}, "str "},
        {"a = 5 ЕСЛИ a < 0 ТОГДА a = 0 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = a", {}, "real 5"},
    });
}

TEST(Statements, SeparatorsAndAssignments) {
    // In a = b = 1 the first sign assigns and the second compares, hence a boolean. An assignment
    // in a branch that is not taken creates no variable, so reading y afterwards fails.
    ExpectRuns({
        {"a = 1; b = 2 РЕЗУЛЬТАТ = a + b", {}, "real 3"},
        {"a = 1 b = 2 РЕЗУЛЬТАТ = a + b", {}, "real 3"},
        {";;a = 1;; РЕЗУЛЬТАТ = a;", {}, "real 1"},
        {";;;", {}, "str "},
        {"b = 1 a = b = 1 РЕЗУЛЬТАТ = a", {}, "bool Истина"},
        {"x = 1 X = 2 РЕЗУЛЬТАТ = x", {}, "real 2"},
        {"a = 1 b = a a = 2 РЕЗУЛЬТАТ = b", {}, "real 1"},
        {"a = 1 a = 'текст' РЕЗУЛЬТАТ = a", {}, "str текст"},
        {"a b", {"Строка 1\r\nОжидается оператор присваивания"}, "str "},
        {"a", {"Строка 1\r\nОжидается оператор присваивания"}, "str "},
        {"x = x + 1", {kUnknown}, "str "},
        {"a =", {"Строка 1\r\nОжидается выражение"}, "str "},
        {"a = СООБЩИТЬ 1", {"Строка 1\r\nОжидается выражение"}, "str "},
        {"ЕСЛИ 0 ТОГДА y = 1 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = y", {kUnknown}, "str "},
    });
}

TEST(Statements, MessagesInOrderOfExecution) {
    // Division by zero ends the run after its own box, so the 3 is not shown, while the 0.25 from
    // before stays.
    ExpectRuns({
        {"СООБЩИТЬ (1 + 2) СООБЩИТЬ 'a' + 'b'", {"3", "ab"}, "str "},
        {"i = 0 ПОКА i < 3 ЦИКЛ СООБЩИТЬ i i = i + 1 КОНЕЦЦИКЛА", {"0", "1", "2"}, "str "},
        {"x = 1 = 1 СООБЩИТЬ x РЕЗУЛЬТАТ = x", {"Истина"}, "bool Истина"},
        {"СООБЩИТЬ 1 / 4 СООБЩИТЬ 1 / 0 СООБЩИТЬ 3", {"0.25", "Деление на ноль"}, "str "},
    });
}

TEST(Statements, BlocksAndLoops) {
    // A body that is not run may hold a = = without a fault. РЕЗУЛЬТАТ starts as an empty string,
    // so adding 1 and then 2 joins them to "12". In the last row the rounds store 0, 1 and 2
    // before y fails, and the 2 is kept.
    ExpectRuns({
        {"a = 0 ЕСЛИ a ТОГДА КОНЕЦЕСЛИ ЕСЛИ a ТОГДА ИНАЧЕ КОНЕЦЕСЛИ РЕЗУЛЬТАТ = 1", {}, "real 1"},
        {"ЕСЛИ 0 ТОГДА a = = 1 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = 'ok'", {}, "str ok"},
        {"ПОКА 0 ЦИКЛ a = = КОНЕЦЦИКЛА РЕЗУЛЬТАТ = 2", {}, "real 2"},
        {"i = 0 ПОКА i < 3 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = i", {}, "real 3"},
        {"i = 0 n = 0 ПОКА i < 3 ЦИКЛ j = 0 ПОКА j < 2 ЦИКЛ n = n + 1 j = j + 1 КОНЕЦЦИКЛА "
         "i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = n",
         {},
         "real 6"},
        {"i = 0 ПОКА i < 2 ЦИКЛ i = i + 1 ЕСЛИ 1 ТОГДА ЕСЛИ 0 ТОГДА ИНАЧЕ РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + "
         "i "
         "КОНЕЦЕСЛИ КОНЕЦЕСЛИ КОНЕЦЦИКЛА",
         {},
         "str 12"},
        {"i = 0 ПОКА i < 2 ЦИКЛ i = i + 1 ) РЕЗУЛЬТАТ = 9 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + i",
         {},
         "str 2"},
        {"i = 0 ПОКА i < 5 ЦИКЛ РЕЗУЛЬТАТ = i i = i + 1 ЕСЛИ i = 3 ТОГДА x = y КОНЕЦЕСЛИ "
         "КОНЕЦЦИКЛА",
         {kUnknown},
         "real 2"},
    });
}

TEST(Statements, BlockFaults) {
    const std::string noEndIf = "В условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\"";
    const std::string noEndLoop = "В операторе цикла нет зарезервированного слова \"КОНЕЦЦИКЛА\"";
    // A closing word ends the innermost open block, and a second ЦИКЛ in a skipped body asks for
    // one more КОНЕЦЦИКЛА. Skipped text is still split into tokens, so an unclosed string in it is
    // reported, even ahead of a condition that is not logical.
    ExpectRuns({
        {"ЕСЛИ 0 ТОГДА a = 1", {"Строка 1\r\n" + noEndIf}, "str "},
        {"ЕСЛИ 1 ТОГДА ЕСЛИ 1 ТОГДА КОНЕЦЕСЛИ", {"Строка 1\r\n" + noEndIf}, "str "},
        {"ПОКА 0 ЦИКЛ", {"Строка 1\r\n" + noEndLoop}, "str "},
        {"ПОКА 0 ЦИКЛ ЦИКЛ КОНЕЦЦИКЛА", {"Строка 1\r\n" + noEndLoop}, "str "},
        {"ЕСЛИ 1 x = 1",
         {"Строка 1\r\nВ условном операторе нет зарезервированного слова \"ТОГДА\""},
         "str "},
        {"ПОКА 1 x",
         {"Строка 1\r\nВ операторе цикла нет зарезервированного слова \"ЦИКЛ\""},
         "str "},
        {"ЕСЛИ 1\r\n",
         {"Строка 2\r\nВ условном операторе нет зарезервированного слова \"ТОГДА\""},
         "str "},
        {"ЕСЛИ 0 ТОГДА a = 'x КОНЕЦЕСЛИ", {"Строка 1\r\nПропущен конец строки"}, "str "},
        {"ЕСЛИ 'да' ТОГДА 'x КОНЕЦЕСЛИ", {"Строка 1\r\nПропущен конец строки"}, "str "},
        {"ЕСЛИ 'да' ТОГДА КОНЕЦЕСЛИ", {"'да' не является логическим значением"}, "str "},
        {"ИНАЧЕ", {kUnexpected}, "str "},
        {"КОНЕЦЕСЛИ", {kUnexpected}, "str "},
        {"ТОГДА", {kUnexpected}, "str "},
        {"ЦИКЛ", {kUnexpected}, "str "},
        {"КОНЕЦЦИКЛА", {kUnexpected}, "str "},
    });
}
