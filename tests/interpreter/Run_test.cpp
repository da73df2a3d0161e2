#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "RunSupport.h"
#include "interpreter/State.h"
#include "rtl/Message.h"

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
        // A fault four levels of statements and three of parentheses deep: each level's guard
        // gives its level back on the way out.
        {"ПОКА 1 ЦИКЛ ЕСЛИ 1 ТОГДА ЕСЛИ 0 ТОГДА ИНАЧЕ x = ((1 / (0))) КОНЕЦЕСЛИ КОНЕЦЕСЛИ "
         "КОНЕЦЦИКЛА",
         {"Деление на ноль"},
         "str ",
         ""},
    };
    for (const auto& row : rows) {
        State s;
        Outcome out = RunTextOn(s, row.program);
        EXPECT_EQ(out.boxes, row.boxes) << row.program;
        EXPECT_EQ(out.result, row.result) << row.program;
        EXPECT_EQ(out.escaped, row.escaped) << row.program;
        EXPECT_TRUE(s.Vars.empty()) << row.program;
        EXPECT_EQ(s.Depth, 0) << row.program;
        EXPECT_EQ(s.Host, nullptr) << row.program;
    }
}

TEST(RunProgram, VariablesDoNotOutliveTheirRun) {
    State s;
    EXPECT_EQ(RunTextOn(s, "a = 1 РЕЗУЛЬТАТ = a").result, "real 1");
    Outcome second = RunTextOn(s, "РЕЗУЛЬТАТ = a");
    EXPECT_EQ(second.boxes, std::vector<std::string>{"Строка 1\r\nНеизвестная переменная"});
    EXPECT_EQ(second.result, "str ");
}

// The language's own entry point: its messages and faults go to ShowMessage, and a fault while
// the first token is read leaves it.
TEST(RunProgram, ShowsThroughShowMessageAndLetsAFirstTokenFaultLeave) {
    std::vector<std::string> boxes;
    rtl::ScopedMessageHook hook([&](const rtl::AnsiString& text) { boxes.push_back(Utf(text)); });
    EXPECT_EQ(Describe(RunProgram(Cp("СООБЩИТЬ 'а' РЕЗУЛЬТАТ = 'да' )"))), "str да");
    EXPECT_EQ(boxes, (std::vector<std::string>{"а", "Строка 1\r\nНеожиданный оператор"}));
    boxes.clear();
    EXPECT_EQ(ErrorOf([] { RunProgram(Cp("\r\n'abc")); }), "Строка 2\r\nПропущен конец строки");
    EXPECT_TRUE(boxes.empty());
    try {
        RunProgram(Cp("{a}?"));
        ADD_FAILURE() << "no error left the run";
    } catch (const EInterpError& e) {
        EXPECT_EQ(e.Code, 4);
        EXPECT_EQ(e.Position, 4);
    }
}

TEST(RunProgram, ReportsTheFaultItShowed) {
    struct Row {
        std::string program;
        int32_t code, position;
        std::string named, text; // the text of the fault's span, and its own text
    } rows[] = {
        {"x = 1\r\ny = zz", 1, 12, "zz", "Неизвестная переменная"},
        {"a = 1 )", 8, 7, ")", "Неожиданный оператор"},
        {"x = 2 + 1 / 0", -1, 11, "/", "Деление на ноль"},
        {"x = 1.2.3", -1, 5, "1.2.3", "'1.2.3' не является числом"},
        {"x = ЦЕЛ('q')", -1, 5, "ЦЕЛ", "'q' не является числом"},
        {"x = 1\r\nЕСЛИ 'q' ТОГДА КОНЕЦЕСЛИ", -1, 8, "ЕСЛИ",
         "'q' не является логическим значением"},
        {"ПОКА 'q' ЦИКЛ КОНЕЦЦИКЛА", -1, 1, "ПОКА", "'q' не является логическим значением"},
        {"x = -'q'", -1, 5, "-", "'q' не является числом"},
        {"x = 1\r\n'abc", 2, 12, "", "Пропущен конец строки"},
        {"x = 1 ?", 4, 7, "?", "Неожиданый символ"},
        {"ЕСЛИ 1 ТОГДА", 10, 13, "",
         "В условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\""},
        {"x = (1 + 2 y = 1", 17, 12, "y", "Ожидается закрывающая скобка"},
    };
    for (const auto& row : rows) {
        Outcome out = RunText(row.program);
        ASSERT_TRUE(out.fault) << row.program;
        EXPECT_EQ(out.fault->Code ? static_cast<int32_t>(*out.fault->Code) : -1, row.code)
            << row.program;
        EXPECT_EQ(out.fault->Position, row.position) << row.program;
        const std::string program = Cp(row.program).Bytes();
        EXPECT_EQ(Utf(program.substr(row.position - 1, out.fault->End - row.position)), row.named)
            << row.program;
        EXPECT_EQ(out.fault->Line, LineOfPos(Cp(row.program).View(), row.position));
        EXPECT_EQ(Utf(out.fault->Text), row.text) << row.program;
        ASSERT_EQ(out.boxes.size(), 1u) << row.program;
        EXPECT_EQ(out.boxes.back(), Utf(out.fault->Message)) << row.program;
    }
    EXPECT_FALSE(RunText("x = 1").fault);
}

TEST(RunProgram, EachMessageKnowsItsStatement) {
    class Places : public RecordingHost {
    public:
        using RecordingHost::RecordingHost;
        void MessageAt(const rtl::AnsiString& text, int32_t position) override {
            places.push_back(Utf(text) + "@" + std::to_string(position));
        }
        std::vector<std::string> places;
    };
    Outcome out;
    Places host(out);
    ruscript::Run(Cp("СООБЩИТЬ 1\r\ni = 0 ПОКА i < 2 ЦИКЛ\r\n  i = i + 1 СООБЩИТЬ\r\n i\r\n"
                     "КОНЕЦЦИКЛА"),
                  host);
    EXPECT_EQ(host.places, (std::vector<std::string>{"1@1", "1@48", "2@48"}));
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
        ASSERT_TRUE(out.fault);
        EXPECT_EQ(out.fault->RuntimeError, rtl::RtlError::NestingTooDeep);
    }
    // On a small stack the bound comes sooner, still as the same fault.
    RunLimits smallStack;
    smallStack.StackBytes = size_t{1} << 20;
    Outcome out = RunText("x = " + Repeat("(", 40000) + "1" + Repeat(")", 40000), smallStack);
    EXPECT_EQ(out.boxes, std::vector<std::string>{tooDeep});
}

TEST(RunLimits, AStepBudgetInterruptsAnEndlessLoop) {
    RunLimits limits;
    limits.StepLimit = 1000;
    Outcome out = RunText("РЕЗУЛЬТАТ = 0 ПОКА 1 ЦИКЛ РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 1 КОНЕЦЦИКЛА", limits);
    EXPECT_EQ(out.boxes, std::vector<std::string>{"Выполнение прервано"});
    EXPECT_EQ(out.result.substr(0, 5), "real ");
    EXPECT_GT(std::stod(out.result.substr(5)), 100);
    ASSERT_TRUE(out.fault);
    EXPECT_TRUE(out.fault->Interrupted());
    EXPECT_EQ(out.fault->Position, 27); // the statement of the body that did not run
}

TEST(RunLimits, AStopRequestFromAnotherThreadEndsTheRun) {
    // The first message lets the stopper go; the endless loop then ends by R8.
    class StoppedAfterTheFirstMessage : public RecordingHost {
    public:
        using RecordingHost::RecordingHost;
        void Message(const rtl::AnsiString& text) override {
            RecordingHost::Message(text);
            started.store(true);
        }
        std::atomic<bool> started{false};
    };
    Outcome out;
    StoppedAfterTheFirstMessage host(out);
    std::thread stopper([&] {
        while (!host.started.load())
            std::this_thread::yield();
        host.StopRequested.store(true);
    });
    // Wherever the stop arrives, at the message or in the loop, the result is already set.
    RunOutcome run = ruscript::Run(Cp("РЕЗУЛЬТАТ = 2 СООБЩИТЬ 1 ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"), host);
    stopper.join();
    EXPECT_EQ(out.boxes, (std::vector<std::string>{"1", "Выполнение прервано"}));
    EXPECT_EQ(Describe(*run.Result), "real 2");
    EXPECT_TRUE(run.Interrupted());
}

// The stop request is polled within one statement too: in a long expression read for the first
// time, and in the scan of a long block. The host asks for the stop when it is polled before
// the statement after the message, which would take seconds to finish.
TEST(RunLimits, AStopRequestEndsARunInsideALongExpressionOrBlockScan) {
    class StoppedAtTheSecondStep : public RecordingHost {
    public:
        using RecordingHost::RecordingHost;
        std::optional<std::vector<int32_t>> Poll(uint64_t steps) override {
            if (steps >= 2) StopRequested.store(true);
            return std::nullopt;
        }
    };
    const std::string message = "СООБЩИТЬ 1 ";
    const std::string statements[] = {
        "x = " + Repeat("1 + ", 6'000'000) + "1",
        "ЕСЛИ 0 ТОГДА " + Repeat("x = 1 ", 4'000'000) + "КОНЕЦЕСЛИ",
    };
    for (const std::string& statement : statements) {
        for (bool remember : {true, false}) {
            Outcome out;
            RunLimits limits;
            limits.Remember = remember;
            limits.PollEvery = 1;
            StoppedAtTheSecondStep host(out);
            RunOutcome run = ruscript::Run(Cp(message + statement), host, limits);
            ASSERT_TRUE(run.Fault) << statement.substr(0, 20);
            EXPECT_TRUE(run.Interrupted()) << statement.substr(0, 20);
            EXPECT_EQ(out.boxes, (std::vector<std::string>{"1", "Выполнение прервано"}));
            // Past the statement's first tokens: inside it.
            EXPECT_GT(run.Fault->Position, static_cast<int32_t>(Cp(message).size()) + 20);
        }
    }
}

TEST(RunLimits, AStringPastTheMemoryBoundEndsTheRun) {
    Outcome out = RunText(
        "s = 'xxxxxxxx' РЕЗУЛЬТАТ = 0 ПОКА 1 ЦИКЛ s = s + s РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 1 КОНЕЦЦИКЛА");
    EXPECT_EQ(out.boxes, std::vector<std::string>{"Недостаточно памяти"});
    EXPECT_EQ(out.result, "real 25"); // 8 bytes doubled 25 times is 256 MiB
    ASSERT_TRUE(out.fault);
    EXPECT_EQ(out.fault->Position, 48); // the "+"
}

// What the lexer and the block scans remember must never show: each row runs both ways in
// RunText, which compares everything that can be seen. These rows read the same text many
// times, through the traps of remembering.
TEST(Remembering, ChangesNothingThatCanBeSeen) {
    const std::string loop3 = "i = 0 ПОКА i < 3 ЦИКЛ ";
    const std::string next = " i = i + 1 КОНЕЦЦИКЛА";
    struct Row {
        std::string program, result;
        std::vector<std::string> boxes;
    } rows[] = {
        // a malformed number in a branch that never runs, then in one that runs at last
        {loop3 + "ЕСЛИ 0 ТОГДА x = 1.2.3 КОНЕЦЕСЛИ" + next + " РЕЗУЛЬТАТ = i", "real 3", {}},
        {loop3 + "ЕСЛИ i = 2 ТОГДА x = 1.2.3 КОНЕЦЕСЛИ" + next,
         "str ",
         {"'1.2.3' не является числом"}},
        // a name unknown in one iteration, a variable that comes into being later
        {loop3 + "ЕСЛИ i = 1 ТОГДА y = w КОНЕЦЕСЛИ" + next,
         "str ",
         {"Строка 1\r\nНеизвестная переменная"}},
        {loop3 + "ЕСЛИ i > 0 ТОГДА РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + z КОНЕЦЕСЛИ z = i" + next, "str 01", {}},
        // an assignment whose name the next scan would overwrite, on the very read that
        // remembers it (Fibonacci)
        {"a = 0 b = 1 n = 0 ПОКА n < 6 ЦИКЛ СООБЩИТЬ a c = a + b a = b b = c n = n + 1 "
         "КОНЕЦЦИКЛА",
         "str ",
         {"0", "1", "1", "2", "3", "5"}},
        // names in any case are one variable, remembered by their upper-case text
        {loop3 + "Сумма = 1 сумма = СУММА + i" + next + " РЕЗУЛЬТАТ = сумма", "real 3", {}},
        // long names (past the scanner's short buffer), comments and blanks between tokens
        {loop3 + "оченьдлинноеимяпеременнойбольшетридцатидвух = i {к} // c\r\n" + next +
             " РЕЗУЛЬТАТ = ОЧЕНЬДЛИННОЕИМЯПЕРЕМЕННОЙБОЛЬШЕТРИДЦАТИДВУХ",
         "real 2",
         {}},
        // nested conditionals with ИНАЧЕ at every level, inside a loop; two ИНАЧЕ at one level
        {loop3 +
             "ЕСЛИ i = 0 ТОГДА СООБЩИТЬ 'a' ИНАЧЕ ЕСЛИ i = 1 ТОГДА СООБЩИТЬ 'b' ИНАЧЕ "
             "СООБЩИТЬ 'c' КОНЕЦЕСЛИ КОНЕЦЕСЛИ ЕСЛИ 0 ТОГДА ИНАЧЕ x = 1 ИНАЧЕ СООБЩИТЬ i "
             "КОНЕЦЕСЛИ" +
             next,
         "str ",
         {"a", "0", "b", "1", "c", "2"}},
        // nested loops, the inner one's end noted by the outer scan
        {"n = 0" + loop3 + "j = 0 ПОКА j < i ЦИКЛ n = n + 1 j = j + 1 КОНЕЦЦИКЛА" + next +
             " РЕЗУЛЬТАТ = n",
         "real 3",
         {}},
        // a fault after some iterations: the same text, code and place
        {loop3 + "РЕЗУЛЬТАТ = 10 / (2 - i)" + next, "real 10", {"Деление на ноль"}},
        {loop3 + "s = s + 1" + next, "str ", {"Строка 1\r\nНеизвестная переменная"}},
        // a stray token that ends a body early, every time
        {loop3 + "i = i + 1 РЕЗУЛЬТАТ = i ) x = 1 КОНЕЦЦИКЛА", "real 3", {}},
    };
    for (const auto& row : rows) {
        Outcome out = RunText(row.program);
        EXPECT_EQ(out.result, row.result) << row.program;
        EXPECT_EQ(out.boxes, row.boxes) << row.program;
    }
}

TEST(Remembering, ADeepNestOfConditionalsIsScannedOnceAndRunsTheSame) {
    const int n = 3000;
    const std::string program = "i = 0 ПОКА i < 2 ЦИКЛ " + Repeat("ЕСЛИ 1 ТОГДА ", n) +
                                "РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + 'x' " + Repeat("ИНАЧЕ КОНЕЦЕСЛИ ", n) +
                                "i = i + 1 КОНЕЦЦИКЛА";
    // Remembering, the loop's body and the outermost conditional are scanned once each, and
    // the conditionals inside are noted by that one scan; reading everything again, each of the
    // n levels is scanned in each of the two rounds.
    Outcome outs[2];
    uint32_t scans[2];
    for (bool remember : {false, true}) {
        State s;
        RunLimits limits;
        limits.Remember = remember;
        outs[remember] = RunTextDeepOn(s, program, limits);
        scans[remember] = s.BlockScans;
    }
    EXPECT_EQ(outs[true].result, "str xx");
    EXPECT_EQ(Seen(outs[true]), Seen(outs[false]));
    EXPECT_EQ(scans[true], 2u);
    EXPECT_EQ(scans[false], 1u + 2 * n);
}

// Nothing is kept from one run to the next, even for a text of the same length in the same
// state, and nothing of the memory outlives a run.
TEST(Remembering, NothingOutlivesARun) {
    State s;
    const std::string first = "i = 0 ПОКА i < 3 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = i + 10";
    const std::string second = "i = 0 ПОКА i < 3 ЦИКЛ i = i + 2 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = i + 20";
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(RunTextOn(s, first).result, "real 13");
    EXPECT_EQ(RunTextOn(s, second).result, "real 24");
    EXPECT_EQ(s.Memory, nullptr); // neither the tokens nor the blocks
}
