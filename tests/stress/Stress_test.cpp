// Large inputs and long runs, each bounded in time: they check that size changes nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "interpreter/RunSupport.h"

using namespace ruscript;
using namespace testing_support;

namespace {

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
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
    // The README's figure: the program's statement list and the assignment's expression take
    // two of the 50,000 levels, each "(" one more, so 49,998 parentheses run and 49,999 do not.
    const int atBound = 49998;
    static_assert(kMaxNesting == 50000);
    auto nested = [](int n) { return "РЕЗУЛЬТАТ = " + Repeat("(", n) + "7" + Repeat(")", n); };
    EXPECT_EQ(RunText(nested(atBound)).result, "real 7");
    Outcome past = RunText(nested(atBound + 1));
    EXPECT_EQ(past.boxes, std::vector<std::string>{"Слишком глубокая вложенность"});
    EXPECT_EQ(past.result, "str ");
}

TEST(Stress, AFaultOnTheLastOfAMillionLines) {
    Outcome out = RunText(Repeat("x = 1\r\n", 999'999) + "y");
    EXPECT_EQ(out.boxes,
              std::vector<std::string>{"Строка 1000000\r\nОжидается оператор присваивания"});
}
