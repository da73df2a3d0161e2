// Large inputs and long runs, each bounded in time: they check that size changes nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "interpreter/RunSupport.h"
#include "interpreter/State.h"

using namespace ruscript;
using namespace testing_support;

namespace {

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// One run as the front ends make it, with the lexer's memory on.
Outcome RunRemembering(std::string_view utf8) {
    Outcome out;
    RecordingHost host(out);
    RunOutcome run = Run(Cp(utf8), host);
    return Describe(std::move(out), run);
}

} // namespace

TEST(Stress, ATwentyMegabyteProgram) {
    std::string program = Repeat("x = x + 1\r\n", 1'900'000); // 20.9 MB
    Outcome out = RunText("x = 0\r\n" + program + "РЕЗУЛЬТАТ = x");
    EXPECT_EQ(out.boxes, std::vector<std::string>{});
    EXPECT_EQ(out.result, "real 1900000");
}

TEST(Stress, TenMillionIterations) {
    Outcome out = RunText("i = 0 ПОКА i < 10000000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = i");
    EXPECT_EQ(out.result, "real 10000000");
}

TEST(Stress, FiveThousandVariables) {
    std::string program;
    for (int k = 1; k <= 5000; ++k)
        program += "v" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
    program += "РЕЗУЛЬТАТ = 0\r\n";
    for (int k = 1; k <= 5000; ++k)
        program += "РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + v" + std::to_string(k) + "\r\n";
    State s;
    Outcome out = RunTextOn(s, program);
    EXPECT_EQ(out.boxes, std::vector<std::string>{});
    EXPECT_EQ(out.result, "real 12502500");
    EXPECT_TRUE(s.Vars.empty());
}

// Each name is kept once by the lexer with its variable's slot, so a million distinct variables
// are made and found in constant time each (the linear search of the table took minutes).
TEST(Stress, AMillionDistinctVariables) {
    const int n = 1'000'000;
    std::string program;
    for (int k = 1; k <= n; ++k)
        program += "v" + std::to_string(k) + " = " + std::to_string(k % 1000) + "\r\n";
    program += "РЕЗУЛЬТАТ = 0\r\n";
    for (int k = 1; k <= n; ++k)
        program += "РЕЗУЛЬТАТ = РЕЗУЛЬТАТ + v" + std::to_string(k) + "\r\n";
    Outcome out = RunRemembering(program);
    EXPECT_EQ(out.boxes, std::vector<std::string>{});
    EXPECT_EQ(out.result, "real 499500000");
}

TEST(Stress, ATenMegabyteStringLiteral) {
    Outcome out = RunText("s = '" + std::string(10'000'000, 'z') + "' РЕЗУЛЬТАТ = s + '!'");
    EXPECT_EQ(out.result.size(), 4 + 10'000'001u);
    EXPECT_EQ(out.result.substr(out.result.size() - 2), "z!");
}

TEST(Stress, AStringGrownToTheBoundStaysWithinAGigabyte) {
    Outcome out = RunText("s = 'xxxxxxxx' ПОКА 1 ЦИКЛ s = s + s КОНЕЦЦИКЛА");
    EXPECT_EQ(out.boxes, std::vector<std::string>{"Недостаточно памяти"});
    EXPECT_LT(PeakMegabytes(), 1100);
}

TEST(Stress, NestingAtTheBoundAndOnePast) {
    // The README's figure: the program's statement list and the innermost assignment's
    // expression take two of the 50,000 levels, each "(" or block one more, so 49,998 of them
    // run and 49,999 do not.
    const int atBound = 49998;
    static_assert(kMaxNesting == 50000);
    struct Shape {
        std::string open, inner, close;
    } shapes[] = {
        {"(", "7", ")"},
        {"ЕСЛИ 1 ТОГДА ", "РЕЗУЛЬТАТ = 7 ", "КОНЕЦЕСЛИ "},
        {"ПОКА РЕЗУЛЬТАТ = '' ЦИКЛ ", "РЕЗУЛЬТАТ = 7 ", "КОНЕЦЦИКЛА "},
        {"ЕСЛИ 0 ТОГДА ИНАЧЕ ", "РЕЗУЛЬТАТ = 7 ", "КОНЕЦЕСЛИ "},
    };
    for (const Shape& shape : shapes) {
        const bool parentheses = shape.open == "(";
        auto nested = [&](int n) {
            const std::string body = Repeat(shape.open, n) + shape.inner + Repeat(shape.close, n);
            return parentheses ? "РЕЗУЛЬТАТ = " + body : body;
        };
        // Blocks this deep are run as the front ends run them, remembering: rescanned at every
        // level, they would take minutes.
        auto run = [&](int n) {
            return parentheses ? RunText(nested(n)) : RunRemembering(nested(n));
        };
        EXPECT_EQ(run(atBound).result, "real 7") << shape.open;
        Outcome past = run(atBound + 1);
        EXPECT_EQ(past.boxes, std::vector<std::string>{"Слишком глубокая вложенность"})
            << shape.open;
        EXPECT_EQ(past.result, "str ") << shape.open;
    }
}

TEST(Stress, AFaultOnTheLastOfAMillionLines) {
    Outcome out = RunText(Repeat("x = 1\r\n", 999'999) + "y");
    EXPECT_EQ(out.boxes,
              std::vector<std::string>{"Строка 1000000\r\nОжидается оператор присваивания"});
}
