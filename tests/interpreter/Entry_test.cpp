// Entries of the window's "Вычислить" pane: an expression or an assignment evaluated against
// given variables through the run harness, with a run's values, faults and bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RunSupport.h"
#include "interpreter/Nesting.h"

using namespace testing_support;
using namespace ruscript;

namespace {

// The variables a run of the program leaves.
std::vector<TVar> VarsAfter(std::string_view program) {
    Outcome out;
    RecordingHost host(out);
    return ruscript::Run(Cp(program), host).Vars;
}

struct EntrySeen {
    std::string value;    // Describe() of the value; "" after a fault
    std::string fault;    // the fault's own text; "" when none
    int32_t position = 0; // of the fault
    std::vector<std::string> boxes;
    EntryOutcome outcome;
};

EntrySeen Evaluate(std::string_view entry, std::vector<TVar> vars) {
    EntrySeen seen;
    Outcome out;
    RecordingHost host(out);
    {
        BackgroundEntry work(Cp(entry), std::move(vars), host);
        seen.outcome = work.Wait();
    }
    if (seen.outcome.Value) seen.value = Describe(*seen.outcome.Value);
    if (seen.outcome.Fault) {
        seen.fault = Utf(seen.outcome.Fault->Text);
        seen.position = seen.outcome.Fault->Position;
    }
    seen.boxes = out.boxes;
    return seen;
}

const std::string kProgram = "s = 12 n = 90715 РЕЗУЛЬТАТ = 'да'";

} // namespace

TEST(Entry, ValuesAndFaultsAsARunGivesThem) {
    struct Row {
        std::string entry, value, fault;
        int32_t position;
    };
    const Row rows[] = {
        {"ЦЕЛ(n / 10)", "int 9071", "", 0},
        {"n - ЦЕЛ(n / 10) * 10 + s", "real 17", "", 0},
        {"s + ЦЕЛ(n / 10) * 2", "real 18154", "", 0},
        {"РЕЗУЛЬТАТ + '!'", "str да!", "", 0},
        {"(s = 12)", "bool Истина", "", 0},
        {"  s // a comment", "real 12", "", 0},
        {"y + 1", "", "Неизвестная переменная", 1},
        {"s +", "", "Ожидается выражение", 4},
        {"(s + 1", "", "Ожидается закрывающая скобка", 7},
        {"s 1", "", "Неожиданный оператор", 3},
        {"1 / 0", "", "Деление на ноль", 3},
        {"'abc", "", "Пропущен конец строки", 5},
        {"", "", "Ожидается выражение", 1},
        {"СООБЩИТЬ 1", "", "Ожидается выражение", 1}, // no statement but an assignment runs
    };
    for (const Row& row : rows) {
        const EntrySeen seen = Evaluate(row.entry, VarsAfter(kProgram));
        EXPECT_EQ(seen.value, row.value) << row.entry;
        EXPECT_EQ(seen.fault, row.fault) << row.entry;
        if (!row.fault.empty()) {
            EXPECT_EQ(seen.position, row.position) << row.entry;
            EXPECT_EQ(seen.boxes.size(), 1u) << row.entry; // the host is told once
        }
        EXPECT_FALSE(seen.outcome.Assigned) << row.entry;
        EXPECT_EQ(seen.outcome.Vars.size(), 3u) << row.entry; // given back as they were
    }
}

TEST(Entry, AnAssignmentChangesOnlyTheVariablesGiven) {
    const std::vector<TVar> before = VarsAfter(kProgram);
    EntrySeen seen = Evaluate("s = s * 2", before);
    EXPECT_EQ(seen.value, "real 24");
    ASSERT_TRUE(seen.outcome.Assigned);
    EXPECT_EQ(Utf(*seen.outcome.Assigned), "S");
    ASSERT_EQ(seen.outcome.Vars.size(), 3u);
    EXPECT_EQ(Describe(seen.outcome.Vars[1].Value), "real 24");
    EXPECT_EQ(Describe(before[1].Value), "real 12");

    seen = Evaluate("новая = n + 1", before); // a new name goes last
    ASSERT_EQ(seen.outcome.Vars.size(), 4u);
    EXPECT_EQ(Utf(seen.outcome.Vars[3].Name), "НОВАЯ");

    // A fault after the "=" assigns nothing.
    seen = Evaluate("s = 1 / 0", before);
    EXPECT_EQ(seen.fault, "Деление на ноль");
    EXPECT_EQ(Describe(seen.outcome.Vars[1].Value), "real 12");

    // Before any run there are no variables.
    EXPECT_EQ(Evaluate("s", {}).fault, "Неизвестная переменная");
    EXPECT_EQ(Evaluate("s = 2", {}).outcome.Vars.size(), 1u);
}

TEST(Entry, IsAnAssignmentWhenANameAndEqualsComeFirst) {
    EXPECT_TRUE(IsAssignmentEntry(Cp("x = 1").View()));
    EXPECT_TRUE(IsAssignmentEntry(Cp("{c} x {c} = 1 = 2").View()));
    EXPECT_FALSE(IsAssignmentEntry(Cp("(x = 1)").View()));
    EXPECT_FALSE(IsAssignmentEntry(Cp("x + 1 = 2").View()));
    EXPECT_FALSE(IsAssignmentEntry(Cp("'x' = 1").View()));
}

TEST(Entry, BoundsOfARunHold) {
    const int n = kMaxNesting + 10;
    EntrySeen seen = Evaluate("x = " + Repeat("(", n) + "1" + Repeat(")", n), {});
    EXPECT_EQ(seen.fault, "Слишком глубокая вложенность");
    EXPECT_TRUE(seen.outcome.Vars.empty());
    // Unclosed to the end of a long text.
    seen = Evaluate("x = " + Repeat("(", 5'000'000), {});
    EXPECT_EQ(seen.fault, "Слишком глубокая вложенность");
    // Ten megabytes of one expression evaluate whole.
    seen = Evaluate(Repeat("1 + ", 2'500'000) + "1", {});
    EXPECT_EQ(seen.value, "real 2500001");
    // A string past the memory bound.
    seen = Evaluate("s + s + s", VarsAfter("s = 'xxxxxxxxxxxxxxxx' i = 0 ПОКА i < 23 ЦИКЛ "
                                           "s = s + s i = i + 1 КОНЕЦЦИКЛА"));
    EXPECT_EQ(seen.fault, "Недостаточно памяти");
}

TEST(Entry, AStopRequestEndsALongEntry) {
    Outcome out;
    RecordingHost host(out);
    host.StopRequested.store(true);
    BackgroundEntry work(Cp("x = " + Repeat("1 + ", 6'000'000) + "1"), {}, host);
    const EntryOutcome outcome = work.Wait();
    ASSERT_TRUE(outcome.Fault);
    EXPECT_TRUE(outcome.Fault->Interrupted());
    EXPECT_TRUE(outcome.Vars.empty());
}
