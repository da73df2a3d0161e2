// The run controller on its own, with no window: what it tells, in order; and the ways of
// closing the window while a run goes on, none of which may hang.
#include <QTest>

#include "WindowSupport.h"
#include "app/RunController.h"

using namespace window_support;
using Boxes = std::vector<Box>;
using Said = std::vector<std::string>;

namespace {

// Records what app::RunController signals and checks the whole sequence, first on a controller
// alone and then through a window that is closed while a run goes on. Recorder turns signals into
// text lines, so that a sequence compares as one list, while the boxes go through the presenter
// into the fixture's list. The run goes on only as events are handled, so tests wait with WaitFor,
// which pumps them up to a limit and so turns a hang into a failure.
const Box kSaveQuestion{vcl::BoxKind::Question, "Сохранить изменения?", false};

// Every signal of a controller, as a line of text.
class Recorder {
public:
    // The connections capture this recorder, so it must stay at its address while the controller
    // can still signal.
    explicit Recorder(app::RunController& run) {
        using C = app::RunController;
        QObject::connect(&run, &C::StateChanged, [this](C::State state) {
            // Indexed by the enum's value, so the names must keep the order of
            // RunController::State.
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
        QObject::connect(&run, &C::Paused, [this](const app::PauseView& view) {
            said.push_back("paused [" + std::to_string(view.start) + "," +
                           std::to_string(view.end) + ")");
        });
        QObject::connect(&run, &C::Resumed, [this] { said.push_back("resumed"); });
        QObject::connect(&run, &C::Finished, [this](const app::RunEnd& end) {
            // "-" stands for no result at all. A result that is present but empty leaves two
            // spaces in the line, as in "finished  1 variables".
            said.push_back("finished " + (end.result ? end.result->toStdString() : "-") + " " +
                           std::to_string(end.variables.size()) + " variables");
        });
        QObject::connect(&run, &C::CloseReady, [this] { said.push_back("close ready"); });
    }
    Said said;
};

class ControllerTest : public WindowTest {
protected:
    // The ASSERT returns from this method only; after a timeout the calling test goes on with its
    // failure recorded.
    void WaitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(done());
    }
};

} // namespace

TEST_F(ControllerTest, TellsWhatTheRunSaysInOrderWithNoWindow) {
    app::RunController run;
    Recorder recorder(run);
    run.Start(testing_support::Cp("СООБЩИТЬ 'а'\r\nx = 1 / 0"), false, {});
    WaitFor([&] { return !run.Running(); });
    // Positions count from 1 over the whole text and the end is exclusive. The first line takes 1
    // to 12 and CR LF 13 and 14, so "x" is at 15 and the "/" of the division at 21, marked
    // [21,22).
    EXPECT_EQ(recorder.said, (Said{"state Running", "started", "message а @1 line 1",
                                   "fault Деление на ноль [21,22) line 2", "state Idle",
                                   "finished  1 variables"}));
    EXPECT_EQ(boxes, (Boxes{Message("а"), Fault("Деление на ноль"), Result("")}));

    recorder.said.clear();
    // Started with true, the run pauses at its first statement: "x = 1" is [1,6), and after one
    // NextStatement "y = 2" is [8,13). Stop on a paused run first resumes it, hence the "state
    // Running" and "resumed" before the fault.
    run.Start(testing_support::Cp("x = 1; y = 2"), true, {});
    WaitFor([&] { return run.Current() == app::RunController::State::Paused; });
    run.Go(ruscript::StepCommand::NextStatement);
    WaitFor([&] { return run.Current() == app::RunController::State::Paused; });
    run.Stop();
    WaitFor([&] { return !run.Running(); });
    EXPECT_EQ(
        recorder.said,
        (Said{"state Running", "started", "state Paused", "paused [1,6)", "state Running",
              "resumed", "state Paused", "paused [8,13)", "state Running", "resumed",
              "fault Выполнение прервано [8,9) line 1", "state Idle", "finished  2 variables"}));
}

TEST_F(ControllerTest, ClosingWithNoRunIsReadyAtOnceAndWithOneAfterItsEnd) {
    app::RunController run;
    Recorder recorder(run);
    run.Close();
    // No events are handled between Close and this check, so the signal comes from within the
    // call.
    EXPECT_EQ(recorder.said, Said{"close ready"});
    recorder.said.clear();
    run.Start(testing_support::Cp("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА"), false, {});
    QTest::qWait(50);
    // Boxes shown before Close do not count; those left may only be messages already under way,
    // and there may be none.
    boxes.clear();
    run.Close();
    WaitFor([&] { return !run.Running(); });
    // Guards the indexing below. "close ready" has to follow "state Idle", so that the window goes
    // only once the run is over.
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
        // close() is called from inside the presenter, with the second message still open. The
        // question must not open on top of it, so the expected order is message, message,
        // question.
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
    // Cancel comes first because it leaves the window open for the second round.
    for (vcl::BoxAnswer answer : {vcl::BoxAnswer::Cancel, vcl::BoxAnswer::No}) {
        boxes.clear();
        Type("i = 0 ПОКА i < 200000 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА СООБЩИТЬ 'конец'");
        vcl::SetBoxPresenter([&](const vcl::BoxRequest& request) {
            boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
            if (request.kind != vcl::BoxKind::Question) return vcl::BoxAnswer::Ok;
            // Were this close to ask again, the presenter would be entered anew and a second
            // question would land in boxes.
            form->close(); // a second close asks nothing more

            LetItRun(500); // the run reaches its message and its end meanwhile
            return answer;
        });
        form->btnRun.click();
        // False for both answers: Cancel refuses the close, and No puts it off until the run has
        // ended.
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
