// Google Benchmark of the hot pieces: scanning a token, number text to real, finding a
// variable among 1 and 30, and adding reals and strings.
#include <benchmark/benchmark.h>
#include <string>

#include "interpreter/Lexer.h"
#include "interpreter/VarTable.h"
#include "rtl/NumberText.h"
#include "rtl/Variant.h"

using namespace ruscript;

namespace {

// One pass over the sum loop's body and condition, token by token.
void BM_ScanTokens(benchmark::State& state) {
    State s;
    s.Source = AnsiString("i < 10000000 \xD6\xC8\xCA\xCB\r\n    s = s + i\r\n    i = i + 1\r\n"
                          "\xCA\xCE\xCD\xC5\xD6\xD6\xC8\xCA\xCB\xC0"); // ЦИКЛ ... КОНЕЦЦИКЛА
    int64_t tokens = 0;
    for (auto _ : state) {
        s.Pos = 1;
        do {
            NextToken(s);
            ++tokens;
        } while (s.Token != TokenCode::tkEnd);
        benchmark::DoNotOptimize(s.Pos);
    }
    state.SetItemsProcessed(tokens);
}
BENCHMARK(BM_ScanTokens);

void BM_StrToFloat(benchmark::State& state) {
    const std::string texts[] = {"1", "10000000", "3.14159", "2.5e10"};
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rtl::StrToFloat(texts[k++ & 3]));
}
BENCHMARK(BM_StrToFloat);

void BM_GetVar(benchmark::State& state) {
    State s;
    const int count = static_cast<int>(state.range(0));
    auto name = [](int k) {
        std::string text(1, 'V');
        text += std::to_string(k);
        return text;
    };
    for (int k = 1; k <= count; ++k)
        SetVar(s, name(k), Variant::Real(k));
    const std::string last = name(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetVar(s, last));
}
BENCHMARK(BM_GetVar)->Arg(1)->Arg(30);

void BM_VarAddReals(benchmark::State& state) {
    Variant a = Variant::Real(1.5), b = Variant::Real(2.25);
    for (auto _ : state) {
        Variant r = a;
        rtl::VarAdd(r, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_VarAddReals);

// s = s + 'ab', the strings program's step: amortized constant time per append.
void BM_VarAddStrings(benchmark::State& state) {
    Variant s = Variant::String("");
    const Variant tail = Variant::Literal("ab");
    for (auto _ : state) {
        Variant r = s;
        rtl::VarAdd(r, tail);
        s = r;
        if (s.Text().size() > (size_t{1} << 24)) s = Variant::String("");
    }
}
BENCHMARK(BM_VarAddStrings);

} // namespace

BENCHMARK_MAIN();
