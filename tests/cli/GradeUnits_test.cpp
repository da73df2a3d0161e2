// The grader's pieces that need no process: comparing texts, a run against the expected,
// reading the expected text, CSV records.
#include <gtest/gtest.h>

#include "cli/grade/Compare.h"
#include "cli/grade/Expected.h"
#include "cli/grade/Grade.h"
#include "cli/grade/Report.h"
#include "cli/grade/writers/CsvWriter.h"

using namespace grade;

// Feeds tables of small inputs through the steps of grading and checks what comes out of each.
// ParseExpected turns the expected text into messages, a result and variables, and ChooseVars
// narrows those variables to the ones asked for. A Comparison then takes a run's messages one by
// one and its result and variables at the end, judging texts by a CompareRule and keeping the
// first difference and a share. CsvRecord writes the report's lines. The tests share no state, so
// a new case is usually one more row in a table.
TEST(GradeCompare, EveryMode) {
    // Spaces trims the ends and treats a run of blanks as one, but a blank missing between words
    // still counts. Numbers also compares numeric words by value: at tolerance 1e-3, 2000000
    // allows a gap of about 2000, so 2000100 passes and 2003000 fails, while near zero the gap
    // allowed is 0.001 itself.
    struct Row {
        CompareMode mode;
        double tolerance;
        std::string expected, got;
        bool same;
    } rows[] = {
        {CompareMode::Exact, 0, "итог: 6", "итог: 6", true},
        {CompareMode::Exact, 0, "итог: 6", "итог:  6", false},
        {CompareMode::Exact, 0, "6", "6 ", false},
        {CompareMode::Spaces, 0, "итог: 6", " итог:\t 6  ", true},
        {CompareMode::Spaces, 0, "итог: 6", "итог:6", false},
        {CompareMode::Spaces, 0, "", "   ", true},
        {CompareMode::Spaces, 0, "6", "6.0", false},
        {CompareMode::Numbers, 0, "x = 6", "x =  6.0", true},
        {CompareMode::Numbers, 0, "x = 6", "x = 6e0", true},
        {CompareMode::Numbers, 0, "0.333333333333333", "0.3333", false},
        {CompareMode::Numbers, 1e-3, "0.333333333333333", "0.3333", true},
        {CompareMode::Numbers, 1e-3, "2000000", "2000100", true}, // relative past 1
        {CompareMode::Numbers, 1e-3, "2000000", "2003000", false},
        {CompareMode::Numbers, 1e-3, "0", "0.0009", true}, // absolute below 1
        {CompareMode::Numbers, 1e-3, "6", "шесть", false},
        {CompareMode::Numbers, 1e-3, "6 7", "6", false},
        {CompareMode::Numbers, 1e-3, "'6'", "'6.0001'", false}, // a quoted string is a word
        {CompareMode::Numbers, 0, "Истина", "Истина", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ((CompareRule{row.mode, row.tolerance}.Same(row.expected, row.got)), row.same)
            << row.expected << " | " << row.got << " | mode " << static_cast<int>(row.mode);
}

TEST(GradeCompare, ARunAgainstTheExpected) {
    // Six things to get right: three messages, the result and two variables. One wrong or absent
    // item gives 5/6; a run with neither result nor variables keeps only its messages, 3/6. An
    // extra message raises the total instead, so all six right gives 6/7.
    const Expected expected{{"1", "2", "3"}, "6", {{"I", "3"}, {"S", "'да'"}}};
    struct Row {
        std::vector<std::string> messages;
        std::optional<std::string> result;
        std::vector<std::optional<std::string>> vars;
        std::string difference; // none: ""
        double share;
    } rows[] = {
        {{"1", "2", "3"}, "6", {"3", "'да'"}, "", 1.0},
        {{"1", "5", "3"}, "6", {"3", "'да'"}, "сообщение 2: ожидалось '2', получено '5'", 5 / 6.0},
        {{"1", "2"}, "6", {"3", "'да'"}, "сообщение 3: ожидалось '3', сообщений всего: 2", 5 / 6.0},
        {{"1", "2", "3", "4"}, "6", {"3", "'да'"}, "сообщение 4: лишнее, получено '4'", 6 / 7.0},
        {{"1", "2", "3"}, "7", {"3", "'да'"}, "результат: ожидалось '6', получено '7'", 5 / 6.0},
        {{"1", "2", "3"}, std::nullopt, {}, "результат: ожидалось '6', результата нет", 3 / 6.0},
        {{"1", "2", "3"},
         "6",
         {"3", std::nullopt},
         "переменная S: ожидалось 'да', такой переменной нет",
         5 / 6.0},
        {{"1", "2", "3"}, "6", {"4", "'нет'"}, "переменная I: ожидалось 3, получено 4", 4 / 6.0},
        {{}, std::nullopt, {}, "сообщение 1: ожидалось '1', сообщений всего: 0", 0},
    };
    for (const auto& row : rows) {
        // A fresh Comparison for each row, since it gathers state from the messages it is given.
        Comparison comparison(expected, CompareRule{});
        for (size_t i = 0; i < row.messages.size(); ++i)
            comparison.Message(row.messages[i], static_cast<int64_t>(i + 1));
        // End comes after the last message, because only then can absent messages be noticed: with
        // two of three given, the difference names message 3 and the total of 2.
        comparison.End(row.result, row.vars);
        const auto& first = comparison.First();
        EXPECT_EQ(first ? DifferenceText(*first) : "", row.difference);
        EXPECT_EQ(comparison.AllSame(), row.difference.empty()) << row.difference;
        EXPECT_DOUBLE_EQ(comparison.Share(), row.share) << row.difference;
    }
}

TEST(GradeCompare, LongTextsAreShortenedInTheirDifference) {
    const Expected expected{{std::string(300, 'a')}, std::nullopt, {}};
    Comparison comparison(expected, CompareRule{});
    // The line number 7 must come back with the difference, next to the shortened texts.
    comparison.Message(std::string(250, 'b') + "ж", 7);
    comparison.End(std::nullopt, {});
    ASSERT_TRUE(comparison.First());
    EXPECT_EQ(comparison.First()->expected, std::string(200, 'a') + "...");
    EXPECT_EQ(comparison.First()->got, std::string(200, 'b') + "...");
    EXPECT_EQ(comparison.First()->line, 7);
    // The limit counts characters, not bytes: each ж takes two bytes in UTF-8, yet two of them fit
    // a limit of 2 and get no dots.
    EXPECT_EQ(Shortened("жжж", 2), "жж...");
    EXPECT_EQ(Shortened("жж", 2), "жж");
}

TEST(GradeExpected, TheLinesThatTheRunnerPrints) {
    struct Row {
        std::string text;
        std::vector<std::string> messages;
        // An empty result and no result differ: "Результат = " gives "", while text without such a
        // line gives nullopt.
        std::optional<std::string> result;
        std::vector<std::string> vars; // NAME=VALUE
    } rows[] = {
        {"1\n2\nРезультат = 3\n", {"1", "2"}, "3", {}},
        {"1\r\n\r\n2\rРезультат = \r\n", {"1", "", "2"}, "", {}},
        {"1\n2", {"1", "2"}, std::nullopt, {}}, // the output of -q: messages only
        {"", {}, std::nullopt, {}},
        // The last result line is the result; what follows it are variables.
        {"Результат = 1\nРезультат = 2\nРЕЗУЛЬТАТ = 2\nі = 'a = b'\nX = 5\n",
         {"Результат = 1"},
         "2",
         {"РЕЗУЛЬТАТ=2", "і='a = b'", "X=5"}},                             // і: no capital here
        {"\xEF\xBB\xBFпривет\nРезультат = да", {"привет"}, "да", {}},      // a byte-order mark
        {"\xEF\xF0\xE8\xE2\xE5\xF2\n", {"привет"}, std::nullopt, {}},      // CP1251
        {std::string("\xFF\xFE\x3F\x04\n\0", 6), {"п"}, std::nullopt, {}}, // UTF-16 LE
    };
    for (const auto& row : rows) {
        Expected expected = ParseExpected(row.text);
        EXPECT_EQ(expected.messages, row.messages) << row.text;
        EXPECT_EQ(expected.result, row.result) << row.text;
        std::vector<std::string> vars;
        // Joining name and value checks both at once, and their order too.
        for (const ShownVar& var : expected.vars)
            vars.push_back(var.name + "=" + var.value);
        EXPECT_EQ(vars, row.vars) << row.text;
    }
}

TEST(GradeExpected, TheVariablesCompared) {
    const Expected all{{}, "1", {{"РЕЗУЛЬТАТ", "1"}, {"СУММА", "6"}, {"I", "3"}}};
    struct Row {
        bool vars;
        std::vector<std::string> names;
        std::vector<std::string> chosen;
        std::optional<std::string> problem;
    } rows[] = {
        {false, {}, {}, std::nullopt},
        {true, {}, {"СУММА", "I"}, std::nullopt},
        {true, {"i", "сумма"}, {"I", "СУММА"}, std::nullopt},
        {true, {"результат"}, {"РЕЗУЛЬТАТ"}, std::nullopt},
        {true, {"i", "j"}, {"I"}, "в эталоне нет переменной j"},
    };
    for (const auto& row : rows) {
        // ChooseVars changes the variables in place, so each row works on its own copy.
        Expected expected = all;
        Options options;
        options.vars = row.vars;
        options.names = row.names;
        // Names match in any case and set the order of the outcome. With no names, РЕЗУЛЬТАТ is
        // left out, but it is kept when asked for.
        EXPECT_EQ(ChooseVars(expected, options), row.problem);
        std::vector<std::string> chosen;
        for (const ShownVar& var : expected.vars)
            chosen.push_back(var.name);
        EXPECT_EQ(chosen, row.chosen);
    }
}

TEST(GradeReport, CsvRecordsQuoteWhatNeedsIt) {
    EXPECT_EQ(CsvRecord({"a", "", "b c"}), "a,,b c\r\n");
    // A comma, a quote, LF or CR each forces quotes around the field, and inner quotes are
    // doubled; empty fields and plain spaces stay bare.
    EXPECT_EQ(CsvRecord({"a,b", "say \"hi\"", "two\nlines", "cr\r"}),
              "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
}
