// The recording's cost and reach: each bench program run plain and recorded (best of RUNS),
// the recording's memory after 1 M and 100 M statements, and how long the window's questions
// take anywhere in the 100 M-statement run (back one step, a value back, to the start, to the
// end, any point of the timeline, forward over a loop).
//   ruscript_record_bench [RUNS] [STEPS]   RUNS default 3; STEPS of the long run, default 1e8
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "interpreter/Recording.h"
#include "interpreter/Run.h"

using namespace ruscript;

namespace {

// Messages are dropped so that printing them does not count in the times; a fault is still
// printed, so that a program that stopped early is not taken for a fast one.
class QuietHost : public RunHost {
public:
    void Message(const AnsiString&) override {}
    void Fault(const RunFault& fault) override { std::printf("fault: %s\n", fault.Text.data()); }
};

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Binary mode keeps the bytes as they are in the file, line ends included, so that every system
// runs the same text.
AnsiString ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return AnsiString(bytes.str());
}

// The least time of the rounds is kept, as other load on the machine can only add to a run.
void CostOf(const char* name, int runs) {
    const AnsiString text = ReadText(std::string(RUSCRIPT_SOURCE_DIR "/bench/programs/") + name);
    double plain = 1e9, recorded = 1e9;
    size_t bytes = 0;
    for (int i = 0; i < runs; ++i) {
        QuietHost host;
        plain = std::min(plain, Seconds([&] { Run(text, host); }));
        // Each round gets a new Recording, built before the clock starts, so that only the
        // recorded run itself is timed.
        Recording recording(text);
        RunLimits limits;
        limits.Record = &recording;
        recorded = std::min(recorded, Seconds([&] { Run(text, host, limits); }));
        bytes = recording.Bytes();
    }
    // Seconds become milliseconds and bytes KiB: plain 0.2 s and recorded 0.3 s print as 200, 300
    // and 1.50x.
    std::printf("%-13s %9.0f %9.0f %6.2fx %9zu\n", name, plain * 1e3, recorded * 1e3,
                recorded / plain, bytes >> 10);
}

// A loop of `steps` statement steps (three a round).
AnsiString Loop(uint64_t steps) {
    // For steps = 1000000 the bound is 333333, which makes 999999 steps of the rounds; the two
    // assignments ahead of the loop come on top. The keywords are cp1251 bytes. A hex escape takes
    // in every hex digit after it, so a space, a line end or the closing quote has to follow each
    // word.
    return AnsiString("i = 0\r\ns = 0\r\n\xCF\xCE\xCA\xC0 i < " + std::to_string(steps / 3) +
                      " \xD6\xC8\xCA\xCB\r\n  s = s + i * 2\r\n  i = i + 1\r\n"
                      "\xCA\xCE\xCD\xC5\xD6\xD6\xC8\xCA\xCB\xC0"); // ПОКА, ЦИКЛ, КОНЕЦЦИКЛА
}

double Ms(const std::function<void()>& work) {
    return Seconds(work) * 1e3;
}

void Reach(uint64_t steps) {
    const AnsiString text = Loop(steps);
    Recording recording(text);
    RunLimits limits;
    limits.Record = &recording;
    QuietHost host;
    const double ran = Seconds([&] { Run(text, host, limits); });
    std::printf("\n%llu steps recorded in %.1f s: %.1f MB, steps from %llu one by one, "
                "before that every %llu\n",
                static_cast<unsigned long long>(recording.StepCount()), ran,
                recording.Bytes() / 1048576.0,
                static_cast<unsigned long long>(recording.FirstFineStep()),
                static_cast<unsigned long long>(recording.CoarseEvery()));
    const uint64_t end = recording.EndStep();
    double worst = 0;
    const auto time = [&](const char* what, const std::function<void()>& work) {
        const double ms = Ms(work);
        worst = std::max(worst, ms);
        std::printf("  %-34s %8.2f ms\n", what, ms);
    };
    time("to the end", [&] { recording.At(end); });
    time("back one step from the end", [&] {
        // The time covers both finding the earlier position and going to it. The result is
        // dereferenced unchecked, so there has to be a statement before the given one.
        recording.At(*recording.PreviousStatement({end, 0}));
    });
    time("a value back from the last step", [&] {
        recording.At(*recording.PreviousValue({end - 1, 0}));
    });
    time("to the start", [&] { recording.At(1); });
    time("back one step from the start + 1", [&] {
        recording.At(*recording.PreviousStatement({2, 0}));
    });
    // For end = 90000 the first three points are 30000, 45000 and 85905. The steps are unsigned,
    // so end - 4095 needs a run longer than that.
    for (uint64_t at : {end / 3, end / 2, end - 4095, recording.FirstFineStep() + 4095}) {
        const std::string what = "timeline to step " + std::to_string(at);
        time(what.c_str(), [&] { recording.At(at); });
        time("  and back one step", [&] { recording.At(*recording.PreviousStatement({at, 0})); });
    }
    time("next statement at 2/3", [&] {
        recording.At(*recording.Next({end * 2 / 3, 0}, StepCommand::NextStatement));
    });
    std::printf("  worst %.2f ms\n", worst);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    // The arguments go by place, so STEPS can be given only after RUNS.
    const uint64_t steps = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000000;
    std::printf("%-13s %9s %9s %7s %9s\n", "program", "plain_ms", "record_ms", "ratio", "rec_kb");
    for (const char* name : {"sum.rus", "nested.rus", "manyvars.rus", "strings.rus", "expr.rus"})
        CostOf(name, runs);
    Reach(1000000);
    Reach(steps);
    return 0;
}
