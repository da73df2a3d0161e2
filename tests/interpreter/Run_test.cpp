#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "RunSupport.h"

using namespace ruscript;
using namespace testing_support;

TEST(RunProgram, ResultBoxesAndFaults) {
    struct Row {
        std::string program;
        std::vector<std::string> boxes;
        std::string result;
        std::string escaped; // an error that leaves the run: no result then
    } rows[] = {
        {"", {}, "str ", ""},
        {" \r\n\t ", {}, "str ", ""},
        {"{c} // d", {}, "str ", ""},
        {"x = 1", {}, "str ", ""},
        {"РЕЗУЛЬТАТ = 'да'", {}, "str да", ""},
        {"РЕЗУЛЬТАТ = 'да' )", {"Строка 1\r\nНеожиданный оператор"}, "str да", ""},
        {"{ never closed", {}, "", "Строка 1\r\nПропущен конец комментария"},
        {"\r\n'abc", {}, "", "Строка 2\r\nПропущен конец строки"},
        {"{a}\r\n?", {}, "", "Строка 2\r\nНеожиданый символ"},
        {"x = 1\r\ny = 2\r\nz w", {"Строка 3\r\nОжидается оператор присваивания"}, "str ", ""},
        {"a = 'open\r\nb = 1", {"Строка 2\r\nПропущен конец строки"}, "str ", ""},
        {"a = 1\r\n", {}, "str ", ""},
        {"a = 1\r\nb =\r\n", {"Строка 3\r\nОжидается выражение"}, "str ", ""},
        {"a = 1\nb = 2\nc d", {"Строка 1\r\nОжидается оператор присваивания"}, "str ", ""},
        {"РЕЗУЛЬТАТ = 1 x = y z = w", {"Строка 1\r\nНеизвестная переменная"}, "real 1", ""},
        {"РЕЗУЛЬТАТ = 7 СООБЩИТЬ 1 / 0 РЕЗУЛЬТАТ = 8", {"Деление на ноль"}, "real 7", ""},
    };
    for (const auto& row : rows) {
        Outcome out = RunText(row.program);
        EXPECT_EQ(out.boxes, row.boxes) << row.program;
        EXPECT_EQ(out.result, row.result) << row.program;
        EXPECT_EQ(out.escaped, row.escaped) << row.program;
        EXPECT_TRUE(out.tableFreed) << row.program;
    }
}

TEST(RunProgram, VariablesDoNotOutliveTheirRun) {
    State s;
    EXPECT_EQ(RunText(s, "a = 1 РЕЗУЛЬТАТ = a").result, "real 1");
    Outcome second = RunText(s, "РЕЗУЛЬТАТ = a");
    EXPECT_EQ(second.boxes, std::vector<std::string>{"Строка 1\r\nНеизвестная переменная"});
    EXPECT_EQ(second.result, "str ");
}

TEST(RunProgram, ReportsTheFaultItShowed) {
    struct Row {
        std::string program;
        int32_t code, position;
        std::string text;
    } rows[] = {
        {"x = 1\r\ny = zz", 1, 12, "Неизвестная переменная"},
        {"a = 1 )", 8, 7, "Неожиданный оператор"},
        {"x = 2 + 1 / 0", -1, 11, "Деление на ноль"},
        {"x = 1.2.3", -1, 5, "'1.2.3' не является числом"},
        {"x = ЦЕЛ('q')", -1, 5, "'q' не является числом"},
        {"x = 1\r\nЕСЛИ 'q' ТОГДА КОНЕЦЕСЛИ", -1, 8, "'q' не является логическим значением"},
        {"ПОКА 'q' ЦИКЛ КОНЕЦЦИКЛА", -1, 1, "'q' не является логическим значением"},
        {"x = -'q'", -1, 5, "'q' не является числом"},
    };
    for (const auto& row : rows) {
        Outcome out = RunText(row.program);
        EXPECT_TRUE(out.fault.Reported) << row.program;
        EXPECT_EQ(out.fault.Code, row.code) << row.program;
        EXPECT_EQ(out.fault.Position, row.position) << row.program;
        EXPECT_EQ(Utf(FaultText(out.fault)), row.text) << row.program;
        ASSERT_EQ(out.boxes.size(), 1u) << row.program;
        EXPECT_EQ(out.boxes.back(), Utf(out.fault.Message)) << row.program;
    }
    EXPECT_FALSE(RunText("x = 1").fault.Reported);
}

TEST(RunLimits, TenThousandLevelsOfNestingRun) {
    const int n = 10000;
    struct Row {
        std::string program, result;
    } rows[] = {
        {"РЕЗУЛЬТАТ = " + Repeat("(", n) + "1" + Repeat(")", n), "real 1"},
        {"РЕЗУЛЬТАТ = " + Repeat("НЕ ", n) + "0", "int 0"},
        {"РЕЗУЛЬТАТ = " + Repeat("- ", n) + "2", "real 2"},
        {Repeat("ЕСЛИ 1 ТОГДА ", n) + "РЕЗУЛЬТАТ = 5 " + Repeat("КОНЕЦЕСЛИ ", n), "real 5"},
        {Repeat("ПОКА РЕЗУЛЬТАТ = '' ЦИКЛ ", 2000) + "РЕЗУЛЬТАТ = 5 " + Repeat("КОНЕЦЦИКЛА ", 2000),
         "real 5"},
    };
    for (const auto& row : rows) {
        Outcome out = RunText(row.program);
        EXPECT_EQ(out.boxes, std::vector<std::string>{}) << row.program.substr(0, 40);
        EXPECT_EQ(out.result, row.result) << row.program.substr(0, 40);
    }
}

TEST(RunLimits, NestingPastTheBoundIsAFaultNotACrash) {
    const std::string tooDeep = "Слишком глубокая вложенность";
    const int n = kMaxNesting + 10;
    for (const std::string& program : {"РЕЗУЛЬТАТ = 3 x = " + Repeat("(", n) + "1" + Repeat(")", n),
                                       "РЕЗУЛЬТАТ = 3 x = " + Repeat("-", n) + "1"}) {
        Outcome out = RunText(program);
        EXPECT_EQ(out.boxes, std::vector<std::string>{tooDeep});
        EXPECT_EQ(out.result, "real 3");
        EXPECT_EQ(out.fault.Code, -1);
    }
    // On a small stack the bound comes sooner, still as the same fault.
    State s;
    std::vector<std::string> boxes;
    rtl::ScopedMessageHook hook([&](const std::string& text) { boxes.push_back(Utf(text)); });
    rtl::RunOnStack(size_t{1} << 20, [&] {
        RunProgram(s, Cp("x = " + Repeat("(", 40000) + "1" + Repeat(")", 40000)));
    });
    EXPECT_EQ(boxes, std::vector<std::string>{tooDeep});
}

TEST(RunLimits, AStepBudgetInterruptsAnEndlessLoop) {
    State s;
    s.StepLimit = 1000;
    Outcome out = RunText(s, "РЕЗУЛЬТАТ = 0 ПОКА 1 ЦИКЛ РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 1 КОНЕЦЦИКЛА");
    EXPECT_EQ(out.boxes, std::vector<std::string>{"Выполнение прервано"});
    EXPECT_EQ(out.result.substr(0, 5), "real ");
    EXPECT_GT(std::stod(out.result.substr(5)), 100);
    EXPECT_EQ(out.fault.Position, 53); // the КОНЕЦЦИКЛА where the body stopped
}

TEST(RunLimits, AStopRequestFromAnotherThreadEndsTheRun) {
    State s;
    std::atomic<bool> started{false};
    std::vector<std::string> boxes;
    rtl::ScopedMessageHook hook([&](const std::string& text) {
        boxes.push_back(Utf(text));
        started.store(true);
    });
    std::thread stopper([&] {
        while (!started.load())
            std::this_thread::yield();
        s.StopRequested.store(true);
    });
    Variant result;
    rtl::RunOnStack(kRunStackBytes, [&] {
        result = RunProgram(s, Cp("СООБЩИТЬ 1 РЕЗУЛЬТАТ = 2 ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    });
    stopper.join();
    // The first box lets the stopper go; the endless loop then ends by R8.
    EXPECT_EQ(boxes, (std::vector<std::string>{"1", "Выполнение прервано"}));
    EXPECT_EQ(Describe(result), "real 2");
}

TEST(RunLimits, AStringPastTheMemoryBoundEndsTheRun) {
    Outcome out = RunText(
        "s = 'xxxxxxxx' РЕЗУЛЬТАТ = 0 ПОКА 1 ЦИКЛ s = s + s РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 1 КОНЕЦЦИКЛА");
    EXPECT_EQ(out.boxes, std::vector<std::string>{"Недостаточно памяти"});
    EXPECT_EQ(out.result, "real 25");  // 8 bytes doubled 25 times is 256 MiB
    EXPECT_EQ(out.fault.Position, 48); // the "+"
}
