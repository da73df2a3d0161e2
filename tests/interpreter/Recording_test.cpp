// The recording of a run: every place it shows is the state a fresh run reaches by pausing
// there, going back and forth follows the run, and recording changes nothing a run shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "RecordCompare.h"
#include "RunSupport.h"
#include "interpreter/Recording.h"

using namespace ruscript;
using namespace testing_support;

namespace {

struct Program {
    const char* name;
    const char* text; // UTF-8, lines joined by CR LF
};

std::string Lines(std::string_view utf8) {
    std::string text;
    for (char ch : utf8) {
        if (ch == '\n') text += '\r';
        text += ch;
    }
    return text;
}

const Program kPrograms[] = {
    {"assignments", "а = 1\nб = а + 2 * 3\nа = б - а\nРЕЗУЛЬТАТ = а"},
    {"loop", "i = 0\nс = 0\nПОКА i < 5 ЦИКЛ\n  i = i + 1\n  с = с + i * i\nКОНЕЦЦИКЛА"},
    {"if_else",
     "i = 0\nПОКА i < 4 ЦИКЛ\n  ЕСЛИ i / 2 = ЦЕЛ(i / 2) ТОГДА\n    СООБЩИТЬ 'чёт ' + i\n  "
     "ИНАЧЕ\n    СООБЩИТЬ 'нечет ' + i\n  КОНЕЦЕСЛИ\n  i = i + 1\nКОНЕЦЦИКЛА"},
    {"nested_loops",
     "i = 0\nПОКА i < 3 ЦИКЛ\n  к = 0\n  ПОКА к < i ЦИКЛ к = к + 1 КОНЕЦЦИКЛА\n  i = i + 1\n"
     "КОНЕЦЦИКЛА"},
    {"strings", "с = ''\ni = 0\nПОКА i < 6 ЦИКЛ с = с + 'ab'; i = i + 1 КОНЕЦЦИКЛА\n"
                "РЕЗУЛЬТАТ = с + '!'"},
    {"kinds", "а = 1 < 2\nб = 2.5\nв = 'x'\nг = а И НЕ (б > 3)\nд = АБС(-7) + ЦЕЛ(б)"},
    {"messages", "СООБЩИТЬ 1\nСООБЩИТЬ 'два'\nх = 3\nСООБЩИТЬ х * х"},
    {"unknown_variable", "а = 1\nб = а + в\nа = 2"},
    {"division_fault", "а = 5\nПОКА а > -1 ЦИКЛ\n  б = 10 / а\n  а = а - 1\nКОНЕЦЦИКЛА"},
    {"missing_end_if", "а = 1\nЕСЛИ а = 1 ТОГДА\n  а = 2\n"},
    {"missing_end_loop", "а = 1\nПОКА а < 3 ЦИКЛ\n  а = а + 1\n"},
    {"unexpected_statement", "а = 1\nКОНЕЦЦИКЛА\nа = 2"},
    {"first_token_fault", "'открыта"},
    {"empty", ""},
    {"endless_loop", "i = 0\nПОКА 1 = 1 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА"},
    {"empty_loop_body", "i = 0\nПОКА i > 0 ЦИКЛ КОНЕЦЦИКЛА\nПОКА i < 2 ЦИКЛ i = i + 1; КОНЕЦЦИКЛА"},
};

// The program run once, recorded.
std::unique_ptr<Recording> Recorded(const AnsiString& text,
                                    Recording::Keep keep = Recording::Keep::Steps,
                                    size_t budget = Recording::kBudgetBytes) {
    auto recording = std::make_unique<Recording>(text, keep, budget);
    RunLimits limits;
    limits.Record = recording.get();
    record_compare::Forward host;
    ruscript::Run(text, host, limits);
    return recording;
}

class RecordingForward : public ::testing::TestWithParam<Program> {};

// Every place of the run (each statement and each value, as far as 3000 pauses) against the
// run stepped forward to it; the recorded run against a plain one; its end against what the
// run left.
TEST_P(RecordingForward, EveryPlaceIsTheStateSteppedForwardTo) {
    size_t places = 0;
    EXPECT_EQ(record_compare::Compare(Cp(Lines(GetParam().text)), 3000, 5000,
                                      Recording::kBudgetBytes, &places),
              "");
    EXPECT_EQ(places > 0, GetParam().text[0] != '\0' && GetParam().text[0] != '\'');
}

INSTANTIATE_TEST_SUITE_P(Programs, RecordingForward, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The examples and the run fuzzer's seeds, each run as far as 20000 steps.
TEST(RecordingCorpus, EveryPlaceIsTheStateSteppedForwardTo) {
    const std::filesystem::path root(RUSCRIPT_SOURCE_DIR);
    size_t files = 0;
    for (const auto* folder : {"examples", "fuzz/seeds/run"})
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            const std::string text = ReadFileBytes(entry.path());
            EXPECT_EQ(record_compare::Compare(rtl::AnsiString(text), 2000, 20000), "")
                << entry.path();
        }
    EXPECT_GT(files, 10u);
}

// Past its budget the recording keeps the latest steps one by one and the earlier ones at
// snapshots, each of which shows the state of its step; it stays within the budget.
TEST(RecordingBudget, EarlyStepsAreKeptAtSnapshots) {
    const AnsiString text = Cp(Lines("i = 0\nс = ''\nПОКА i < 30000 ЦИКЛ\n  i = i + 1\n"
                                     "  ЕСЛИ i / 1000 = ЦЕЛ(i / 1000) ТОГДА с = с + '*' "
                                     "КОНЕЦЕСЛИ\nКОНЕЦЦИКЛА"));
    constexpr size_t kBudget = 200 << 10;
    EXPECT_EQ(record_compare::Compare(text, 200000, 1000000, kBudget), "");

    const std::unique_ptr<Recording> recorded = Recorded(text, Recording::Keep::Steps, kBudget);
    const Recording& recording = *recorded;
    EXPECT_FALSE(recording.Fault());
    EXPECT_GT(recording.FirstFineStep(), 1u);
    EXPECT_LE(recording.Bytes(), kBudget);
    EXPECT_EQ(recording.CutAt(), 0u);
    // A step no longer kept shows the snapshot before it, and back from there is the one before.
    const RunPlace early = recording.Nearest({5000, 0});
    EXPECT_EQ(early.Step, 4097u);
    EXPECT_EQ(recording.PreviousStatement(early), std::optional<RunPlace>({1, 0}));
}

// When the early snapshots are spaced out further, going forward from one leads to the next
// kept, then on to the steps kept one by one.
TEST(RecordingBudget, ForwardThroughSpacedSnapshots) {
    const AnsiString text = Cp(Lines("с = 'x'\ni = 0\nПОКА i < 13 ЦИКЛ с = с + с; i = i + 1 "
                                     "КОНЕЦЦИКЛА\nПОКА i < 300000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА"));
    constexpr size_t kBudget = 400 << 10;
    const std::unique_ptr<Recording> recorded = Recorded(text, Recording::Keep::Steps, kBudget);
    const Recording& recording = *recorded;
    ASSERT_EQ(recording.CutAt(), 0u);
    ASSERT_GT(recording.CoarseEvery(), Recording::kBlockSteps);
    std::vector<uint64_t> went;
    for (RunPlace place{1, 0}; place.Step < recording.FirstFineStep() && went.size() < 1000;
         place = *recording.Next(place, StepCommand::NextStatement))
        went.push_back(place.Step);
    std::vector<uint64_t> snapshots;
    for (uint64_t step = 1; step < recording.FirstFineStep(); step += recording.CoarseEvery())
        snapshots.push_back(step);
    EXPECT_EQ(went, snapshots);
}

// A recording that cannot keep even one block within its budget is cut there and says so; the
// run goes on unharmed, and what was kept before the cut stays right.
TEST(RecordingBudget, CutWhenEvenOneSnapshotDoesNotFit) {
    const AnsiString text = Cp(Lines("с = 'x'\ni = 0\nПОКА i < 16 ЦИКЛ с = с + с; i = i + 1 "
                                     "КОНЕЦЦИКЛА\nПОКА i < 5000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА"));
    constexpr size_t kBudget = 24 << 10;
    EXPECT_EQ(record_compare::Compare(text, 20000, 1000000, kBudget), "");
    const std::unique_ptr<Recording> recorded = Recorded(text, Recording::Keep::Steps, kBudget);
    const Recording& recording = *recorded;
    EXPECT_EQ(recording.CutAt(), 4097u);
    EXPECT_TRUE(recording.At(recording.EndStep()).AtEnd);
}

// Nesting too deep ends the run at its step; the recording shows it, and steps back from it.
TEST(RecordingForwardDeep, NestingTooDeep) {
    const std::string deep =
        "а = 1\r\nб = " + std::string(60000, '(') + "1" + std::string(60000, ')') + "\r\nв = 2";
    size_t places = 0;
    EXPECT_EQ(record_compare::Compare(Cp(deep), 100, 100, Recording::kBudgetBytes, &places), "");
    EXPECT_EQ(places, 3u);
}

// How often the statements of each line ran: a loop's ПОКА each time its condition is read, a
// branch as often as it was taken, a fault's statement once.
TEST(RecordingCounts, StatementsStartedPerLine) {
    struct Case {
        const char* text;
        std::vector<LineCount> counts;
    };
    const Case cases[] = {
        {"i = 0\nПОКА i < 3 ЦИКЛ\n  ЕСЛИ i = 1 ТОГДА\n    СООБЩИТЬ i\n  КОНЕЦЕСЛИ\n  i = i + 1\n"
         "КОНЕЦЦИКЛА",
         {{1, 1}, {2, 4}, {3, 3}, {4, 1}, {6, 3}}},
        {"а = 1; б = 2\nв = а / 0\nг = 1", {{1, 2}, {2, 1}}},
        {"", {}},
        // Many blocks of steps: the same rounds all through, and a branch taken at squares.
        {"i = 0\nПОКА i < 10000 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА", {{1, 1}, {2, 10001}, {3, 10000}}},
        {"i = 0\nk = 0\nПОКА i < 10000 ЦИКЛ\n  ЕСЛИ i = k * k ТОГДА\n    k = k + 1\n  КОНЕЦЕСЛИ\n"
         "  i = i + 1\nКОНЕЦЦИКЛА",
         {{1, 1}, {2, 1}, {3, 10001}, {4, 10000}, {5, 100}, {7, 10000}}},
    };
    for (const Case& c : cases) {
        for (Recording::Keep keep : {Recording::Keep::Steps, Recording::Keep::CountsOnly}) {
            const AnsiString text = Cp(Lines(c.text));
            const std::unique_ptr<Recording> recorded = Recorded(text, keep);
            const Recording& recording = *recorded;
            EXPECT_EQ(recording.LineCounts(), c.counts) << c.text;
        }
    }
}

// A variable's history: every change, its step and line and value; and the message lines' and
// the fault's steps.
TEST(RecordingHistory, ChangesMessagesAndFault) {
    const AnsiString text =
        Cp(Lines("i = 0\nПОКА i < 3 ЦИКЛ\n  i = i + 1\n  СООБЩИТЬ i\nКОНЕЦЦИКЛА\ni = i / 0"));
    const std::unique_ptr<Recording> recorded = Recorded(text);
    const Recording& recording = *recorded;
    const AnsiString name = Cp("I");
    ASSERT_EQ(recording.HistorySize(name.View()), 4u);
    std::string rows;
    for (const HistoryRow& row : recording.HistoryRows(name.View(), 0, 10))
        rows += std::to_string(row.Step) + ":" + std::to_string(row.Line) + ":" +
                Describe(row.Value) + " ";
    EXPECT_EQ(rows, "1:1:real 0 3:3:real 1 6:3:real 2 9:3:real 3 ");
    EXPECT_EQ(Describe(recording.HistoryAt(name.View(), 2).Value), "real 2");
    EXPECT_EQ(recording.MessageCount(), 3u);
    EXPECT_EQ(recording.MessageStep(0), 4u);
    EXPECT_EQ(recording.MessageStep(2), 10u);
    EXPECT_EQ(recording.MessageStep(3), 0u);
    EXPECT_EQ(recording.FaultStep(), 13u);
    const StepView fault = recording.At(recording.FaultStep());
    EXPECT_TRUE(fault.AtFault && fault.AtEnd);
    EXPECT_EQ(fault.Line, 6);
    EXPECT_EQ(recording.PreviousStatement({13, 0}), std::optional<RunPlace>({12, 0}));
}

// A run that ends with a fault keeps the changes its last step made when the fault came after
// that step, and not when it came in it.
TEST(RecordingHistory, LastStepOfAFaultedRun) {
    struct Case {
        const char* text;
        const char* rows; // of А
    };
    const Case cases[] = {
        {"а = 1\nКОНЕЦЦИКЛА\nа = 2", "1:1:real 1 "},
        {"а = 1\nа = а / 0", "1:1:real 1 "},
        {"а = 1\nПОКА а < 3 ЦИКЛ\n  а = а + 1\n", "1:1:real 1 "},
        {"а = 1\nа = 2 +", "1:1:real 1 "},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Recording> recorded = Recorded(Cp(Lines(c.text)));
        const AnsiString name = Cp("А");
        std::string rows;
        for (const HistoryRow& row : recorded->HistoryRows(name.View(), 0, 10))
            rows += std::to_string(row.Step) + ":" + std::to_string(row.Line) + ":" +
                    Describe(row.Value) + " ";
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(recorded->HistorySize(name.View()),
                  std::count(rows.begin(), rows.end(), ':') / 2u)
            << c.text;
        EXPECT_EQ(recorded->ChangeCount(name.View()), recorded->HistorySize(name.View())) << c.text;
    }
}

// Past the budget the early changes can no longer be listed, but they are counted all the
// same: a loop's counter changed once before it and once a round, a name set at step 1 once.
TEST(RecordingHistory, CountedExactlyWhateverIsLetGo) {
    const AnsiString text = Cp(Lines("первый = 1\ni = 0\nс = ''\nПОКА i < 30000 ЦИКЛ\n"
                                     "  i = i + 1\n  ЕСЛИ i / 1000 = ЦЕЛ(i / 1000) ТОГДА "
                                     "с = с + '*' КОНЕЦЕСЛИ\nКОНЕЦЦИКЛА"));
    const std::unique_ptr<Recording> recorded = Recorded(text, Recording::Keep::Steps, 200 << 10);
    const Recording& recording = *recorded;
    ASSERT_GT(recording.FirstFineStep(), 1u) << "thinned";
    const AnsiString i = Cp("I"), first = Cp("ПЕРВЫЙ"), stars = Cp("С");
    EXPECT_EQ(recording.ChangeCount(i.View()), 30001u);
    EXPECT_EQ(recording.ChangeCount(first.View()), 1u);
    EXPECT_EQ(recording.ChangeCount(stars.View()), 31u);
    EXPECT_EQ(recording.HistorySize(first.View()), 0u) << "step 1 is no longer kept";
    const uint64_t listed = recording.HistorySize(i.View());
    ASSERT_GT(listed, 0u);
    EXPECT_LT(listed, 30001u);
    // The listed ones are the latest: from the first step kept one by one to the last round.
    EXPECT_GE(recording.HistoryAt(i.View(), 0).Step, recording.FirstFineStep());
    EXPECT_EQ(Describe(recording.HistoryAt(i.View(), listed - 1).Value), "real 30000");
    EXPECT_EQ(Describe(recording.HistoryAt(i.View(), 0).Value),
              "real " + std::to_string(30001 - listed));
}

// The variable a place shows as changed is the one the step before it assigned: none at the
// first step, the last assignment's at the end, the same however the place is reached.
TEST(RecordingHistory, TheChangedVariableIsTheStepBeforesAssignment) {
    const std::unique_ptr<Recording> recorded = Recorded(Cp(Lines("a = 1\nb = 2\nc = 3")));
    const Recording& recording = *recorded;
    ASSERT_EQ(recording.EndStep(), 4u);
    std::vector<int32_t> changed;
    for (uint64_t step = 1; step <= 4; ++step)
        changed.push_back(recording.At(step).Changed);
    EXPECT_EQ(changed, (std::vector<int32_t>{-1, 1, 2, 3}));
    EXPECT_EQ(recording.AssignedAt(3), std::optional<AnsiString>(Cp("C")));
    EXPECT_EQ(recording.AssignedAt(4), std::nullopt) << "the end is no step";
    // A fault in the last assignment: it changed nothing.
    const std::unique_ptr<Recording> faulted = Recorded(Cp(Lines("a = 1\nb = a / 0")));
    EXPECT_EQ(faulted->At(faulted->EndStep()).Changed, -1);
    EXPECT_EQ(faulted->At(2).Changed, 1);
}

// Forward through the recording as a paused run goes: over a statement's blocks, and on to the
// next breakpoint.
TEST(RecordingForwardCommands, StepOverAndContinueFollowTheRun) {
    struct Case {
        const char* text;
        StepCommand command;
        std::vector<int32_t> breakpoints;
    };
    const Case cases[] = {
        {"i = 0\nПОКА i < 3 ЦИКЛ\n  ЕСЛИ i = 1 ТОГДА\n    к = 1\n  КОНЕЦЕСЛИ\n  i = i + 1\n"
         "КОНЕЦЦИКЛА\nк = 2",
         StepCommand::StepOver,
         {}},
        {"i = 0\nПОКА i < 3 ЦИКЛ\n  ЕСЛИ i = 1 ТОГДА\n    к = 1\n  КОНЕЦЕСЛИ\n  i = i + 1\n"
         "КОНЕЦЦИКЛА\nк = 2",
         StepCommand::StepOver,
         {4}},
        {"i = 0\nПОКА i < 5 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА\nк = 2", StepCommand::Continue, {3}},
    };
    for (const Case& c : cases) {
        const AnsiString text = Cp(Lines(c.text));
        // The run paused at its first statement, then going on with the command: where it
        // paused, and where the recording goes from its first step.
        struct Host : record_compare::Forward {
            StepCommand command = StepCommand::Continue;
            std::vector<int32_t> starts;
            StepCommand Pause(const PausePoint& point) override {
                starts.push_back(point.Start);
                return command;
            }
        } host;
        host.command = c.command;
        RunLimits limits;
        limits.StartPaused = true;
        limits.Breakpoints = c.breakpoints;
        ruscript::Run(text, host, limits);

        const std::unique_ptr<Recording> recorded = Recorded(text);
        const Recording& recording = *recorded;
        std::vector<int32_t> paused;
        for (RunPlace place{1, 0}; place.Step != recording.EndStep();
             place = *recording.Next(place, c.command, c.breakpoints))
            paused.push_back(recording.At(place).Start);
        const std::vector<int32_t>& went = host.starts;
        EXPECT_EQ(went, paused) << c.text;
    }
}

// Back to a breakpoint retraces, in reverse, the places Continue goes to forward, and ends at
// the first step; from a value, its own statement on a breakpoint comes first.
TEST(RecordingBackCommands, BackToABreakpointRetracesContinue) {
    struct Case {
        const char* text;
        std::vector<int32_t> breakpoints;
    };
    const Case cases[] = {
        {"i = 0\nПОКА i < 5 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА\nк = 2", {3}},
        {"i = 0\nПОКА i < 5 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА\nк = 2", {1, 5}},
        {"i = 0\nПОКА i < 3 ЦИКЛ\n  ЕСЛИ i = 1 ТОГДА\n    к = 1\n  КОНЕЦЕСЛИ\n  i = i + 1\n"
         "КОНЕЦЦИКЛА",
         {2, 4}},
        {"а = 1\nа = а / 0", {2}},
        {"а = 1\nа = 2", {}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Recording> recorded = Recorded(Cp(Lines(c.text)));
        const Recording& recording = *recorded;
        std::vector<RunPlace> forward{{1, 0}};
        while (forward.back().Step != recording.EndStep())
            forward.push_back(
                *recording.Next(forward.back(), StepCommand::Continue, c.breakpoints));
        std::vector<RunPlace> back{forward.back()};
        while (back.back() != RunPlace{1, 0})
            back.push_back(recording.PreviousBreakpoint(back.back(), c.breakpoints));
        EXPECT_EQ(std::vector<RunPlace>(forward.rbegin(), forward.rend()), back) << c.text;
    }
    const std::unique_ptr<Recording> recorded = Recorded(Cp(Lines("а = 1\nб = а + 2")));
    EXPECT_EQ(recorded->PreviousBreakpoint({2, 2}, {2}), (RunPlace{2, 0}));
    EXPECT_EQ(recorded->PreviousBreakpoint({2, 0}, {2}), (RunPlace{1, 0}));
}

} // namespace
