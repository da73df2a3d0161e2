// The run controller on its own, with no window: what it tells, in order; and the ways of
// closing the window while a run goes on, none of which may hang.
#include <QTest>

#include "WindowSupport.h"
#include "app/run/RunController.h"

using namespace window_support;
using Boxes = std::vector<Box>;
using Said = std::vector<std::string>;

namespace {

// Every signal of a controller, as a line of text.
class Recorder {
public:
    explicit Recorder(app::RunController& run) {
        using C = app::RunController;
        QObject::connect(&run, &C::StateChanged, [this](C::State state) {
            static const char* names[] = {"Idle", "Running", "Paused", "Closing"};
            said.push_back(std::string("state ") + names[static_cast<int>(state)]);
        });
        QObject::connect(&run, &C::Started,
                         [this](const QDateTime&) { said.push_back("started"); });
        QObject::connect(
            &run, &C::Message, [this](const rtl::AnsiString& text, int32_t position, int32_t line) {
                said.push_back("message " + testing_support::Utf(text) + " @" +
                               std::to_string(position) + " line " + std::to_string(line));
            });
        QObject::connect(&run, &C::Fault, [this](const app::FaultView& fault) {
            said.push_back("fault " + fault.text.toStdString() + " [" +
                           std::to_string(fault.position) + "," + std::to_string(fault.end) +
                           ") line " + std::to_string(fault.line));
        });
        QObject::connect(&run, &C::Stopped, [this](const app::StopView& stop) {
            said.push_back("stopped at " + std::to_string(stop.position) + " line " +
                           std::to_string(stop.line));
        });
        QObject::connect(&run, &C::Paused, [this](const app::PauseView& view) {
            said.push_back("paused [" + std::to_string(view.start) + "," +
                           std::to_string(view.end) + ")");
        });
        QObject::connect(&run, &C::Resumed, [this] { said.push_back("resumed"); });
        QObject::connect(&run, &C::Finished, [this](const app::RunEnd& end) {
            said.push_back("finished " + (end.result ? end.result->toStdString() : "-") + " " +
                           std::to_string(end.variables.vars.size()) + " variables");
        });
        QObject::connect(&run, &C::CloseReady, [this] { said.push_back("close ready"); });
    }
    Said said;
};

class ControllerTest : public WindowTest {
protected:
    void WaitFor(const std::function<bool()>& done) { ASSERT_TRUE(Until(done)); }
};

} // namespace

TEST_F(ControllerTest, TellsWhatTheRunSaysInOrderWithNoWindow) {
    app::RunController run;
    Recorder recorder(run);
    run.Start(testing_support::Cp("СООБЩИТЬ 'а'\r\nx = 1 / 0"), false, {});
    WaitFor([&] { return !run.Running(); });
    EXPECT_EQ(recorder.said, (Said{"state Running", "started", "message а @1 line 1",
                                   "fault Деление на ноль [21,22) line 2", "state Idle",
                                   "finished  1 variables"}));
    EXPECT_EQ(boxes, (Boxes{Message("а"), Fault("Деление на ноль"), Result("")}));

    recorder.said.clear();
    run.Start(testing_support::Cp("x = 1; y = 2"), true, {});
    WaitFor([&] { return run.Current() == app::RunController::State::Paused; });
    run.Go(ruscript::StepCommand::NextStatement);
    WaitFor([&] { return run.Current() == app::RunController::State::Paused; });
    run.Stop();
    WaitFor([&] { return !run.Running(); });
    EXPECT_EQ(recorder.said,
              (Said{"state Running", "started", "state Paused", "paused [1,6)", "state Running",
                    "resumed", "state Paused", "paused [8,13)", "state Running", "resumed",
                    "stopped at 8 line 1", "state Idle", "finished  2 variables"}));
}

TEST_F(ControllerTest, ClosingWithNoRunIsReadyAtOnceAndWithOneAfterItsEnd) {
    app::RunController run;
    Recorder recorder(run);
    run.Close();
    EXPECT_EQ(recorder.said, Said{"close ready"});
    recorder.said.clear();
    run.Start(testing_support::Cp("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА"), false, {});
    WaitFor([&] { return !boxes.empty(); }); // under way
    boxes.clear();
    run.Close();
    WaitFor([&] { return !run.Running(); });
    ASSERT_GE(recorder.said.size(), 4u);
    EXPECT_EQ(recorder.said.back(), "close ready");
    EXPECT_EQ(recorder.said[recorder.said.size() - 2], "state Idle");
    for (const Box& box : boxes)
        EXPECT_EQ(box, Message("1")) << "no fault box, no result box once closing";
}

// A "СООБЩИТЬ" box open when the window is asked to close (here, by the box's presenter).
TEST_F(ControllerTest, ClosingWithAMessageBoxOpenStopsAfterItAndCloses) {
    form->show();
    Type("ПОКА 1 ЦИКЛ СООБЩИТЬ 'шаг' КОНЕЦЦИКЛА");
    vcl::SetBoxPresenter([&](const vcl::BoxRequest& request) {
        boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
        if (request.kind == vcl::BoxKind::Question) return vcl::BoxAnswer::No;
        if (boxes.size() == 2) form->close(); // the second box: the question, then the stop
        return vcl::BoxAnswer::Ok;
    });
    form->btnRun.click();
    WaitForRunEnd();
    WaitFor([&] { return !form->isVisible(); });
    EXPECT_EQ(boxes, (Boxes{Message("шаг"), Message("шаг"), kSaveQuestion}));
}

// The close question open while the run ends, and a second close meanwhile: one question,
// and what the run said waits behind it.
TEST_F(ControllerTest, TheCloseQuestionOpenWhileTheRunEnds) {
    form->show();
    // The steps a run takes up to its message, where it waits for the box.
    Type("i = 0 ПОКА i < 200000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА СООБЩИТЬ 'конец'");
    RunAndWait();
    const uint64_t toMessage = form->Controller().RecordedSteps() - 1; // the end is a step too
    for (vcl::BoxAnswer answer : {vcl::BoxAnswer::Cancel, vcl::BoxAnswer::No}) {
        boxes.clear();
        Type("i = 0 ПОКА i < 200000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА СООБЩИТЬ 'конец'");
        vcl::SetBoxPresenter([&](const vcl::BoxRequest& request) {
            boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
            if (request.kind != vcl::BoxKind::Question) return vcl::BoxAnswer::Ok;
            form->close(); // a second close asks nothing more
            // The run reaches its message meanwhile.
            EXPECT_TRUE(Until([&] { return form->Controller().RecordedSteps() >= toMessage; }));
            return answer;
        });
        form->btnRun.click();
        EXPECT_FALSE(form->close());
        WaitForRunEnd();
        if (answer == vcl::BoxAnswer::Cancel) {
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(boxes, (Boxes{kSaveQuestion, Message("конец"), Result("")}))
                << "shown after the question";
        } else {
            WaitFor([&] { return !form->isVisible(); });
            EXPECT_EQ(boxes, Boxes{kSaveQuestion}) << "nothing of the run after the answer";
        }
    }
}

namespace {

// What the controller shows of a place of the recorded run, as a line of text.
std::string Shown(const app::StepShownView& shown, const app::Spellings& names) {
    std::string text = std::to_string(shown.place.Step) + "." + std::to_string(shown.place.Value) +
                       "/" + std::to_string(shown.steps) + " line " +
                       std::to_string(shown.view.line) + " [" + std::to_string(shown.view.start) +
                       "," + std::to_string(shown.view.end) + ") m" +
                       std::to_string(shown.messagesSoFar);
    const auto& vars = shown.view.variables.vars;
    for (size_t i = 0; i < vars.size(); ++i)
        text += " " +
                (names.contains(vars[i].key) ? names.at(vars[i].key).toStdString()
                                             : rtl::Cp1251ToUtf8(vars[i].key)) +
                "=" + rtl::Cp1251ToUtf8(rtl::VarToStr(vars[i].value)) +
                (static_cast<int>(i) == shown.view.variables.changed ? "*" : "");
    if (!shown.view.value.isEmpty()) text += " value " + shown.view.value.toStdString();
    if (shown.atEnd) text += shown.atFault ? " end fault" : " end";
    if (shown.live) text += " live";
    return text;
}

} // namespace

// After the run: back from its end, to the start, forward through the recording, to a step of
// the timeline, to the step of a message and of the fault.
TEST_F(ControllerTest, GoesBackAndForthThroughAnEndedRun) {
    app::RunController run;
    run.SetMessageBoxes(false);
    Said shown;
    QObject::connect(&run, &app::RunController::StepShown, [&](const app::StepShownView& view) {
        shown.push_back(Shown(view, *run.RunSpellings()));
    });
    EXPECT_EQ(run.Recorded(), nullptr);
    run.Start(testing_support::Cp("Сч = 0\r\nПОКА Сч < 2 ЦИКЛ\r\n  Сч = Сч + 1\r\n"
                                  "  СООБЩИТЬ Сч\r\nКОНЕЦЦИКЛА\r\nх = 1 / 0"),
              false, {});
    WaitFor([&] { return !run.Running(); });
    ASSERT_NE(run.Recorded(), nullptr);
    run.StepBack();
    run.StepBack();
    run.ToStart();
    run.Go(ruscript::StepCommand::NextStatement);
    run.Go(ruscript::StepCommand::NextOperation);
    run.ValueBack();
    run.ShowStep(4);
    run.ShowMessageStep(1);
    run.ShowFault();
    run.ToEnd();
    EXPECT_EQ(
        shown,
        (Said{"9.0/10 line 6 [69,78) m2 РЕЗУЛЬТАТ= Сч=2", "8.0/10 line 2 [9,25) m2 РЕЗУЛЬТАТ= Сч=2",
              "1.0/10 line 1 [1,7) m0 РЕЗУЛЬТАТ=", "2.0/10 line 2 [9,25) m0 РЕЗУЛЬТАТ= Сч=0*",
              "2.1/10 line 2 [14,16) m0 РЕЗУЛЬТАТ= Сч=0* value 0",
              "2.0/10 line 2 [9,25) m0 РЕЗУЛЬТАТ= Сч=0*",
              "4.0/10 line 4 [44,55) m0 РЕЗУЛЬТАТ= Сч=1*",
              "7.0/10 line 4 [44,55) m1 РЕЗУЛЬТАТ= Сч=2*",
              "10.0/10 line 6 [75,76) m2 РЕЗУЛЬТАТ= Сч=2 end fault",
              "10.0/10 line 6 [75,76) m2 РЕЗУЛЬТАТ= Сч=2 end fault"}));
    // An edit of the text lets the recording go.
    run.DropRecording();
    EXPECT_EQ(run.Recorded(), nullptr);
}

// While paused: back through the recording, then forward to where the run waits, and past it
// the run itself goes on; an endless loop stopped keeps its recording.
TEST_F(ControllerTest, GoesBackWhilePausedAndOnPastTheRecording) {
    app::RunController run;
    Said shown;
    QObject::connect(&run, &app::RunController::StepShown, [&](const app::StepShownView& view) {
        shown.push_back(Shown(view, *run.RunSpellings()));
    });
    run.Start(testing_support::Cp("а = 1\r\nб = 2\r\nПОКА 1 = 1 ЦИКЛ а = а + 1 КОНЕЦЦИКЛА"), true,
              {});
    const auto paused = [&] { return run.Current() == app::RunController::State::Paused; };
    WaitFor(paused);
    run.Go(ruscript::StepCommand::NextStatement);
    WaitFor(paused);
    ASSERT_NE(run.Recorded(), nullptr);
    run.StepBack();
    EXPECT_TRUE(run.ShowingPast());
    run.Go(ruscript::StepCommand::NextStatement); // to where the run waits
    EXPECT_FALSE(run.ShowingPast());
    run.Go(ruscript::StepCommand::NextStatement); // the run goes on
    EXPECT_EQ(run.Recorded(), nullptr);           // none while it goes on
    WaitFor(paused);
    run.Go(ruscript::StepCommand::Continue);
    WaitFor([&] { return run.RecordedSteps() > 100000; });
    run.Stop();
    WaitFor([&] { return !run.Running(); });
    ASSERT_NE(run.Recorded(), nullptr);
    EXPECT_TRUE(run.Recorded()->Fault() && run.Recorded()->Fault()->Interrupted());
    shown.clear();
    run.StepBack();
    // The last step in the loop, the ПОКА or its body, with the variables as they stood.
    ASSERT_EQ(shown.size(), 1u);
    const std::string last = shown[0].substr(shown[0].find(" line"));
    EXPECT_TRUE(last.starts_with(" line 3 [15,30) m0 РЕЗУЛЬТАТ= а=") ||
                last.starts_with(" line 3 [31,40) m0 РЕЗУЛЬТАТ= а="))
        << last;
    EXPECT_TRUE(last.ends_with(" б=2")) << last;
}
