// Google Benchmark of the check alone (no reading, no writing): CheckText on texts of 10 MB of
// one shape each, the warnings' traps among them; each must take well under a second.
#include <benchmark/benchmark.h>
#include <string>

#include "interpreter/Check.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"
#include "rtl/Stack.h"

using namespace ruscript;

namespace {

constexpr size_t kBytes = 10'000'000;

// `piece` (UTF-8) repeated to 10 MB of CP1251, between `head` and `tail`.
std::string Text(const std::string& piece, const std::string& head = "",
                 const std::string& tail = "") {
    const std::string cp = rtl::Utf8ToCp1251(piece).Bytes();
    std::string text = rtl::Utf8ToCp1251(head).Bytes();
    while (text.size() + cp.size() <= kBytes)
        text += cp;
    return text + rtl::Utf8ToCp1251(tail).Bytes();
}

void Check(benchmark::State& state, const std::string& text) {
    size_t marks = 0, warnings = 0;
    for (auto _ : state) {
        CheckResult result;
        rtl::StackThread thread(kCheckStackBytes, [&] { result = CheckText(text); });
        thread.Join();
        marks = result.Marks.size();
        warnings = result.Warnings.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["marks"] = static_cast<double>(marks);
    state.counters["warnings"] = static_cast<double>(warnings);
}

const std::string kProgram = "i = 0\r\nПОКА i < 10 ЦИКЛ\r\n    ЕСЛИ i - 2 * ЦЕЛ(i / 2) = 0 ТОГДА "
                             "СООБЩИТЬ i ИНАЧЕ s = s + i КОНЕЦЕСЛИ\r\n    i = i + 1\r\n"
                             "КОНЕЦЦИКЛА\r\n";

} // namespace

BENCHMARK_CAPTURE(Check, program, Text(kProgram))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Check, traps,
                  Text("сумма = 0\r\nиндекс = сумма = 'a' = 1\r\nПОКА n < 3 ЦИКЛ КОНЕЦЦИКЛА\r\n"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Check, parentheses, Text("(", "x = ", "1"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Check, faults, Text("a+\r\n"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Check, nested_ifs, Text("ЕСЛИ 1 ТОГДА "))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
