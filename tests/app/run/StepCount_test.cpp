// One count of a run's steps: the window's running indicator, its timeline, ruscript-run's
// --steps and --json and ruscript-grade's records count the same steps for the same program.
#include <QSignalSpy>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "WindowSupport.h"

using namespace window_support;
using Json = nlohmann::json;

namespace {

// Gives the window's tests a shell as well, so that a program run by the button can be run again
// by the command line programs and the counts compared.
class StepCountTest : public WindowTest {
protected:
    // What a shell command prints on its standard output; the programs are $RUN and $GRADE.
    std::string Shell(const std::string& command) {
        const std::string script =
            "cd '" + dir.string() +
            "' && RUN='" RUSCRIPT_RUN_PATH "' GRADE='" RUSCRIPT_GRADE_PATH "' && " + command;
        // The pipe closes itself on return. When popen fails the pointer is null, so the loop
        // reads nothing and the result is an empty string; the command's exit status is not looked
        // at.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(script.c_str(), "r"), ::pclose);
        std::string out;
        char buffer[4096];
        for (size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            out.append(buffer, got);
        return out;
    }
    // The arguments go to the shell unquoted, so "--steps 12 p.txt" arrives as three words. Output
    // that is not JSON, an empty one included, makes parse throw, which fails the test.
    Json RunJson(const std::string& args) { return Json::parse(Shell("\"$RUN\" --json " + args)); }
};

// A countdown, Collatz's chains below 30 and a loop in a loop.
const char* const kPrograms[] = {
    "n = 5\nПОКА n > 0 ЦИКЛ\n    ЕСЛИ n = 1 ТОГДА СООБЩИТЬ 'последняя' ИНАЧЕ СООБЩИТЬ n "
    "КОНЕЦЕСЛИ\n    n = n - 1\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = 'старт!'",
    "самая = 0\ni = 1\nПОКА i < 30 ЦИКЛ\n    n = i; шагов = 0\n    ПОКА n <> 1 ЦИКЛ\n"
    "        ЕСЛИ n - 2 * ЦЕЛ(n / 2) = 0 ТОГДА n = n / 2 ИНАЧЕ n = 3 * n + 1 КОНЕЦЕСЛИ\n"
    "        шагов = шагов + 1\n    КОНЕЦЦИКЛА\n    ЕСЛИ шагов > самая ТОГДА самая = шагов "
    "КОНЕЦЕСЛИ\n    i = i + 1\nКОНЕЦЦИКЛА\nРЕЗУЛЬТАТ = самая",
    "s = 0\ni = 0\nПОКА i < 7 ЦИКЛ\n    j = 0\n    ПОКА j < i ЦИКЛ s = s + j; j = j + 1 "
    "КОНЕЦЦИКЛА\n    i = i + 1\nКОНЕЦЦИКЛА",
};

} // namespace

TEST_F(StepCountTest, EveryFrontEndCountsTheSameSteps) {
    form->MainMenu1.actPanelOnly.trigger();
    for (const char* program : kPrograms) {
        WriteFile("p.txt", Cp(program));
        Type(program);
        QSignalSpy finished(&form->Controller(), &app::RunController::Finished);
        form->btnRun.click();
        ASSERT_TRUE(finished.wait(60000));
        const uint64_t steps = form->Controller().StepsSoFar(); // the running indicator's count
        // Also keeps steps - 1 below from wrapping round, as the count is unsigned.
        ASSERT_GT(steps, 10u) << program;
        EXPECT_EQ(form->TimelineBar.Text(), app::EndText(steps)) << program;
        EXPECT_EQ(form->Controller().RecordedSteps(), steps + 1) << "its steps and its end";
        const std::string n = std::to_string(steps), less = std::to_string(steps - 1);
        EXPECT_EQ(RunJson("p.txt")["steps"], steps) << program;
        // The limit is tried on both sides of its edge: for a run of 23 steps, 23 must let it
        // finish and 22 must cut it, with 22 reported as taken. A count off by one either way
        // fails one of the two.
        const Json whole = RunJson("--steps " + n + " p.txt");
        EXPECT_FALSE(whole["interrupted"].get<bool>()) << program;
        EXPECT_EQ(whole["steps"], steps);
        const Json cut = RunJson("--steps " + less + " p.txt");
        EXPECT_EQ(cut["interruptedBy"], "steps") << program;
        EXPECT_EQ(cut["steps"], steps - 1) << "the steps it took";
        // The program is graded against itself, so its record must say "right"; head keeps just
        // the first line of the output, as parse takes a single JSON value.
        const Json graded = Json::parse(
            Shell("\"$GRADE\" --reference p.txt --json - p.txt 2>/dev/null | head -n 1"));
        EXPECT_EQ(graded["steps"], steps) << program;
        EXPECT_EQ(graded["status"], "right");
        form->Memo1.document()->setModified(false);
    }
}
