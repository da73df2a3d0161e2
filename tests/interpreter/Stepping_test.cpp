// Pauses: where a run pauses for each way of going on, what it shows there, and that stepping
// never changes what a run computes or reports.
#include <gtest/gtest.h>

#include "RunSupport.h"

using namespace ruscript;
using namespace testing_support;

namespace {

// Answers each pause with the next command (the last one over and over) and writes down the
// pauses: "3: i = i + 1" for a statement (its line and the text the pause shows), and
// "(1 + 2) = 3" for a value (the text that produced it, and the value).
class ScriptedHost : public RecordingHost {
public:
    ScriptedHost(Outcome& out, std::vector<StepCommand> commands, const AnsiString& program)
        : RecordingHost(out), commands_(std::move(commands)), program_(program) {}
    StepCommand Pause(const PausePoint& point) override {
        const std::string_view text = program_.View();
        if (point.What == PausePoint::Kind::Statement) {
            std::string_view statement = text.substr(point.Start - 1, point.End - point.Start);
            pauses.push_back(std::to_string(point.Line) + ": " + Utf(statement));
        } else {
            pauses.push_back(Utf(text.substr(point.Start - 1, point.End - point.Start)) + " = " +
                             Utf(rtl::VarToStr(*point.Value)));
        }
        vars = point.Vars->size();
        StepCommand command = commands_[std::min(next_, commands_.size() - 1)];
        ++next_;
        return command;
    }
    // The breakpoints, changed at each poll by the next of `polls` (then left as they are).
    std::optional<std::vector<int32_t>> Poll(uint64_t steps) override {
        EXPECT_GE(steps, lastSteps);
        lastSteps = steps;
        if (polled_ >= polls.size()) return std::nullopt;
        return polls[polled_++];
    }
    std::vector<std::string> pauses;
    size_t vars = 0;
    std::vector<std::optional<std::vector<int32_t>>> polls;
    uint64_t lastSteps = 0;

private:
    std::vector<StepCommand> commands_;
    size_t next_ = 0;
    size_t polled_ = 0;
    AnsiString program_;
};

struct Stepped {
    std::vector<std::string> pauses;
    Outcome out;
};

Stepped Step(std::string_view utf8, std::vector<StepCommand> commands,
             std::vector<int32_t> breakpoints = {}, bool startPaused = true,
             std::vector<std::optional<std::vector<int32_t>>> polls = {}, uint64_t pollEvery = 0) {
    Stepped stepped;
    const AnsiString program = Cp(utf8);
    ScriptedHost host(stepped.out, std::move(commands), program);
    host.polls = std::move(polls);
    RunLimits limits;
    limits.StartPaused = startPaused;
    limits.Breakpoints = std::move(breakpoints);
    limits.PollEvery = pollEvery;
    RunOutcome run = Run(program, host, limits);
    stepped.out = Describe(std::move(stepped.out), run);
    stepped.pauses = host.pauses;
    return stepped;
}

using P = std::vector<std::string>;
constexpr auto kStatement = StepCommand::NextStatement;
constexpr auto kOperation = StepCommand::NextOperation;
constexpr auto kOver = StepCommand::StepOver;
constexpr auto kContinue = StepCommand::Continue;

const std::string kLoop = "i = 0\r\nПОКА i < 2 ЦИКЛ\r\n  i = i + 1\r\nКОНЕЦЦИКЛА\r\nРЕЗУЛЬТАТ = i";

} // namespace

TEST(Stepping, StatementByStatementComesBackToTheLoop) {
    Stepped s = Step(kLoop, {kStatement});
    EXPECT_EQ(s.pauses, (P{"1: i = 0", "2: ПОКА i < 2 ЦИКЛ", "3: i = i + 1", "2: ПОКА i < 2 ЦИКЛ",
                           "3: i = i + 1", "2: ПОКА i < 2 ЦИКЛ", "5: РЕЗУЛЬТАТ = i"}));
    EXPECT_EQ(s.out.result, "real 2");
}

// What a pause at a statement shows: the statement, from its first token to its last, across
// lines, and nothing after it; an ЕСЛИ or a ПОКА up to its ТОГДА or ЦИКЛ.
TEST(Stepping, APauseShowsItsStatementAndNothingMore) {
    struct Row {
        std::string program;
        P pauses;
    } rows[] = {
        {"x = 1; y = 2 // и ещё\r\nz = x +\r\n   y",
         {"1: x = 1", "1: y = 2", "2: z = x +\r\n   y"}},
        {"z = 2 ЕСЛИ z > 1 ТОГДА СООБЩИТЬ z ИНАЧЕ СООБЩИТЬ 0 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = z",
         {"1: z = 2", "1: ЕСЛИ z > 1 ТОГДА", "1: СООБЩИТЬ z", "1: РЕЗУЛЬТАТ = z"}},
        {"z = 0 ЕСЛИ z > 1 ТОГДА СООБЩИТЬ z ИНАЧЕ СООБЩИТЬ 0 КОНЕЦЕСЛИ",
         {"1: z = 0", "1: ЕСЛИ z > 1 ТОГДА", "1: СООБЩИТЬ 0"}},
        {"i = 0 ПОКА\r\n i < 1 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА",
         {"1: i = 0", "1: ПОКА\r\n i < 1 ЦИКЛ", "2: i = i + 1", "1: ПОКА\r\n i < 1 ЦИКЛ"}},
        {"СООБЩИТЬ (1 +\r\n2) * 3;;x = 'a' // СООБЩИТЬ\r\n{ комментарий } y = x",
         {"1: СООБЩИТЬ (1 +\r\n2) * 3", "2: x = 'a'", "3: y = x"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Step(row.program, {kStatement}).pauses, row.pauses) << row.program;
}

TEST(Stepping, IntoTheBranchThatRuns) {
    const std::string program = " ЕСЛИ x > 0 ТОГДА\r\n y = 1\r\nИНАЧЕ\r\n y = 2\r\nКОНЕЦЕСЛИ";
    EXPECT_EQ(Step("x = 1\r\n" + program, {kStatement}).pauses,
              (P{"1: x = 1", "2: ЕСЛИ x > 0 ТОГДА", "3: y = 1"}));
    EXPECT_EQ(Step("x = 0\r\n" + program, {kStatement}).pauses,
              (P{"1: x = 0", "2: ЕСЛИ x > 0 ТОГДА", "5: y = 2"}));
}

TEST(Stepping, OperationByOperationWithTheirValues) {
    Stepped s = Step("x = (1 + 2) * 3\r\nЕСЛИ x = 9 ТОГДА СООБЩИТЬ -x КОНЕЦЕСЛИ", {kOperation});
    EXPECT_EQ(s.pauses, (P{"1: x = (1 + 2) * 3", "1 = 1", "2 = 2", "1 + 2 = 3", "3 = 3",
                           "(1 + 2) * 3 = 9", "2: ЕСЛИ x = 9 ТОГДА", "x = 9", "9 = 9",
                           "x = 9 = Истина", "2: СООБЩИТЬ -x", "x = 9", "-x = -9"}));
    EXPECT_EQ(s.out.boxes, P{"-9"});
}

// A condition pauses once for its value: a comparison's boolean is the condition itself, a
// number read as a condition is a value of its own, true or not.
TEST(Stepping, AConditionPausesOnceForEachValue) {
    struct Row {
        std::string program;
        P pauses;
    } rows[] = {
        {"i = 1\r\nПОКА i <= 1 ЦИКЛ i = 2 КОНЕЦЦИКЛА",
         {"1: i = 1", "1 = 1", "2: ПОКА i <= 1 ЦИКЛ", "i = 1", "1 = 1", "i <= 1 = Истина",
          "2: i = 2", "2 = 2", "2: ПОКА i <= 1 ЦИКЛ", "i = 2", "1 = 1", "i <= 1 = Ложь"}},
        {"ЕСЛИ (1 < 2) ТОГДА КОНЕЦЕСЛИ",
         {"1: ЕСЛИ (1 < 2) ТОГДА", "1 = 1", "2 = 2", "1 < 2 = Истина"}},
        {"n = 5 ЕСЛИ n ТОГДА КОНЕЦЕСЛИ",
         {"1: n = 5", "5 = 5", "1: ЕСЛИ n ТОГДА", "n = 5", "n = Истина"}},
        {"b = 1 < 2 ЕСЛИ b ТОГДА КОНЕЦЕСЛИ",
         {"1: b = 1 < 2", "1 = 1", "2 = 2", "1 < 2 = Истина", "1: ЕСЛИ b ТОГДА", "b = Истина"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Step(row.program, {kOperation}).pauses, row.pauses) << row.program;
}

TEST(Stepping, OverALoopAndOverAStatementThatHoldsOne) {
    // At the ПОКА, stepping over runs the whole loop; its own rounds do not pause.
    EXPECT_EQ(Step(kLoop, {kStatement, kOver, kStatement}).pauses,
              (P{"1: i = 0", "2: ПОКА i < 2 ЦИКЛ", "5: РЕЗУЛЬТАТ = i"}));
    // Inside the body, stepping over the statement comes back to the ПОКА.
    EXPECT_EQ(Step(kLoop, {kStatement, kStatement, kOver, kContinue}).pauses,
              (P{"1: i = 0", "2: ПОКА i < 2 ЦИКЛ", "3: i = i + 1", "2: ПОКА i < 2 ЦИКЛ"}));
    // From a value inside the statement, stepping over finishes the statement.
    EXPECT_EQ(Step("x = 1 + 2\r\ny = x", {kOperation, kOver, kContinue}).pauses,
              (P{"1: x = 1 + 2", "1 = 1", "2: y = x"}));
}

TEST(Stepping, ABreakpointInsideALoopIsHitEveryRound) {
    Stepped s = Step(kLoop, {kContinue}, {3}, false);
    EXPECT_EQ(s.pauses, (P{"3: i = i + 1", "3: i = i + 1"}));
    EXPECT_EQ(s.out.result, "real 2");
    // A line with no statement on it never pauses; one past the end neither.
    EXPECT_TRUE(Step(kLoop, {kContinue}, {4, 99}, false).pauses.empty());
}

// Breakpoints that the host changes count from the next statement on: after a pause, and,
// when the run polls, while it goes on without pausing.
TEST(Stepping, BreakpointsChangedDuringTheRunCountAtOnce) {
    using Lines = std::optional<std::vector<int32_t>>;
    const Lines unchanged, none = std::vector<int32_t>{};
    auto on = [](int32_t line) { return Lines{std::vector<int32_t>{line}}; };
    // Paused at line 3, the breakpoint moves to line 5: the loop's second round goes by.
    EXPECT_EQ(Step(kLoop, {kContinue}, {3}, false, {on(5)}).pauses,
              (P{"3: i = i + 1", "5: РЕЗУЛЬТАТ = i"}));
    // Paused at line 3, stepping on, every breakpoint taken away: the next F5 runs to the end.
    EXPECT_EQ(Step(kLoop, {kStatement, kContinue}, {3}, false, {unchanged, none}).pauses,
              (P{"3: i = i + 1", "2: ПОКА i < 2 ЦИКЛ"}));
    // A run that started with none polls every step: the breakpoint set then pauses it.
    Stepped running = Step(kLoop, {kContinue}, {}, false, {unchanged, on(3), none}, 1);
    EXPECT_EQ(running.pauses, P{"3: i = i + 1"});
    EXPECT_EQ(running.out.result, "real 2");
    // Without PollEvery a run that never pauses never asks.
    EXPECT_TRUE(Step(kLoop, {kContinue}, {}, false, {on(3)}).pauses.empty());
}

TEST(Stepping, StopWhilePausedEndsTheRunThere) {
    Stepped s = Step(kLoop, {kStatement, kStatement, StepCommand::Stop});
    EXPECT_EQ(s.out.boxes, P{"Выполнение прервано"});
    ASSERT_TRUE(s.out.fault);
    EXPECT_EQ(s.out.fault->Line, 3);
    EXPECT_EQ(s.out.fault->Position, 27); // the paused "i" of line 3
    EXPECT_EQ(s.out.result, "str ");
}

TEST(Stepping, NeverChangesWhatARunComputesOrReports) {
    const std::string programs[] = {
        kLoop,
        "i = 0 n = 0 ПОКА i < 4 ЦИКЛ ЕСЛИ i = 2 ТОГДА n = n + 10 ИНАЧЕ n = n + 1 КОНЕЦЕСЛИ "
        "i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = n",
        "СООБЩИТЬ ЦЕЛ(7 / 2) + АБС(-3) СООБЩИТЬ НЕ 0 И 1 ИЛИ 0 СООБЩИТЬ 2 ^ 10 СООБЩИТЬ 'a' + 1",
        "x = 1\r\nРЕЗУЛЬТАТ = 5 y = zz + 1",
        "РЕЗУЛЬТАТ = 7 СООБЩИТЬ 1 / 0 РЕЗУЛЬТАТ = 8",
        "ЕСЛИ 'q' ТОГДА КОНЕЦЕСЛИ",
        "ЕСЛИ 1 ТОГДА a = 1 ) b = 2 КОНЕЦЕСЛИ c = 3 РЕЗУЛЬТАТ = c",
        "a = 1 )",
        "x = " + Repeat("(", 2000) + "1" + Repeat(")", 2000),
        "x = " + Repeat("(", 60000) + "1" + Repeat(")", 60000),
        "ПОКА 0 ЦИКЛ",
        "'open",
    };
    for (const std::string& program : programs) {
        const std::string plain = Seen(RunText(program));
        for (StepCommand command : {kStatement, kOperation, kOver})
            EXPECT_EQ(Seen(Step(program, {command}).out), plain) << program.substr(0, 60);
        EXPECT_EQ(Seen(Step(program, {kContinue}, {1}, false).out), plain) << program.substr(0, 60);
    }
}

TEST(Stepping, ThePauseSeesTheVariablesAndTheOutcomeKeepsThem) {
    Outcome out;
    const AnsiString program = Cp("a = 1\r\nб = 'x'\r\nc = a < 2");
    ScriptedHost host(out, {kStatement}, program);
    RunLimits limits;
    limits.StartPaused = true;
    RunOutcome run = ruscript::Run(program, host, limits);
    EXPECT_EQ(host.vars, 3u); // РЕЗУЛЬТАТ, A and Б before the third statement
    ASSERT_EQ(run.Vars.size(), 4u);
    EXPECT_EQ(Utf(run.Vars[2].Name), "Б");
    EXPECT_EQ(Describe(run.Vars[3].Value), "bool Истина");
    // After a fault while the first token is read, only РЕЗУЛЬТАТ.
    Outcome first;
    RecordingHost recorder(first);
    EXPECT_EQ(ruscript::Run(Cp("?"), recorder).Vars.size(), 1u);
}
