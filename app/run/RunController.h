// The run controller: owns the run of the window's program, its recording and its states, and
// tells what happens through its signals, on the window's thread, in the order the run said
// it: the panels and the form connect to them. It shows the run's boxes (a message's, the
// fault's with "Подробнее", the result's), lets the events wait while the window's own question
// is open, and reports the run's progress while it goes on. A stop by the user is no fault: it
// is told as Stopped, with no box of its own. The recording is lent to its readers while the
// run does not write it (Lent, TakenBack). The window only asks (Start, Go, Stop, Close).
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "app/run/WindowHost.h"
#include "interpreter/Recording.h"
#include "interpreter/StepCommand.h"

namespace app {

// A run's fault as the window shows it.
struct FaultView {
    int32_t position = 0, end = 0, line = 1; // the text it names, and its line
    QString text;                            // its own text, without the line
    QString anchor, explanation;             // its help entry, and what it means in a sentence
};

// Where the user stopped a run: the statement that did not run, and its line.
struct StopView {
    int32_t position = 0, line = 1;
};
// "Выполнение остановлено на строке N"
QString StoppedText(int32_t line);

// What a run leaves when it ends.
struct RunEnd {
    std::optional<QString> result; // РЕЗУЛЬТАТ's text; none after a fault at the first token
    VariablesView variables;       // as the run left them, the last step's change standing out
};

// A place of the recorded run as the window shows it: the pause there (its span, value and
// variables, the one the step before changed among them), and how much of the output was
// shown.
struct StepShownView {
    ruscript::RunPlace place;
    uint64_t steps = 0;         // the recording's places: the timeline's range, 1 to this
    bool ended = false;         // the last of them is the run's end
    PauseView view;             // as a pause at the place shows it
    uint64_t messagesSoFar = 0; // the output's lines shown before the place
    bool atEnd = false;         // after the run's last step (the final values, the fault's span)
    bool atFault = false;       // the end of a run that ended with a fault
    bool stopped = false;       // that fault is the user's stop
    bool live = false;          // the place where the paused run itself waits
};

class RunController : public QObject {
    Q_OBJECT

public:
    // Idle: no run. Running: a run goes on. Paused: it waits for a step. Closing: it has been
    // stopped for the window to close, shows nothing more, and CloseReady follows its end.
    enum class State { Idle, Running, Paused, Closing };
    static constexpr int kProgressAfterMs = 500, kProgressEveryMs = 250;
    static constexpr uint64_t kPollEvery = uint64_t{1} << 12; // steps between two looks
    static constexpr size_t kEventsAtOnce = 512; // then the window's own events come first
    // A box shows at most this much of a message or a result, and says how long it is: a box
    // of megabytes would take the window seconds to lay out.
    static constexpr size_t kLongestBoxText = 100000;

    explicit RunController(QObject* parent = nullptr);
    ~RunController() override; // a run still going is stopped, shows nothing, and is waited for

    State Current() const { return state_; }
    bool Running() const { return state_ != State::Idle; }

    // Whether a "СООБЩИТЬ" shows a box (otherwise only the output panel has it), and the
    // result too. The fault's box always shows.
    bool MessageBoxes() const { return boxes_; }
    void SetMessageBoxes(bool boxes);

    void Start(const rtl::AnsiString& program, bool paused, std::vector<int32_t> breakpoints);
    void Go(ruscript::StepCommand command); // a paused run
    void Stop();
    void SetBreakpoints(std::vector<int32_t> lines); // from now on, in a run that goes on too
    void Close();                                    // CloseReady once no run is left

    // The recording of the latest run: there while the run is paused and after it has ended,
    // until the next run starts or the text is edited (DropRecording); none while the run
    // goes on. Its steps so far may be read at any time (RecordedSteps).
    const ruscript::Recording* Recorded() const;
    // How often the statements of each line ran, as (line, count), as recorded; the statement
    // a paused run waits at has not run yet and is not counted. Empty without a recording.
    std::vector<std::pair<int32_t, uint64_t>> LineCounts() const;
    uint64_t RecordedSteps() const { return recording_ ? recording_->StepCount() : 0; }
    // The steps of the latest run so far, as the running indicator shows them (while the run
    // goes on, as of its latest poll): one count with the timeline, ruscript-run and
    // ruscript-grade.
    uint64_t StepsSoFar() const;
    // The place shown: an earlier one, or where the paused run waits, or the run's end.
    std::optional<ruscript::RunPlace> ShownPlace() const;
    bool ShowingPast() const { return past_.has_value(); }
    // The names of the latest run's variables as its text writes them.
    std::shared_ptr<const Spellings> RunSpellings() const { return spellings_; }
    // Going through the recording (StepShown tells what is shown). Go, from an earlier place,
    // goes forward through the recording too, and past it the paused run goes on.
    void ShowPlace(ruscript::RunPlace place);
    void ShowStep(uint64_t step) { ShowPlace({step, 0}); }
    void StepBack();  // to the previous statement step
    void ValueBack(); // to the previous value or statement
    void ToStart();
    void ToEnd();
    void ShowMessageStep(uint64_t index); // the step of the СООБЩИТЬ that showed that line
    void ShowFault();
    // The text the recording belongs to has changed: it is let go (at once, or when the run
    // that writes it has ended).
    void DropRecording();
    // A short note on what the recording can no longer show step by step (empty: all of it).
    QString RecordingNote() const;

    // While one lives, the window's own question is open: what the run says waits behind it.
    class Question {
    public:
        explicit Question(RunController& controller);
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;

    private:
        RunController& controller_;
    };
    bool Asking() const { return asking_ > 0; }

signals:
    void StateChanged(app::RunController::State state);
    void Started(const QDateTime& at);
    void Message(const rtl::AnsiString& text, int32_t position, int32_t line);
    void Fault(const app::FaultView& fault);
    // The user stopped the run ("Стоп", Esc, or "Стоп" in a message's box); it ends next.
    void Stopped(const app::StopView& stop);
    // "Подробнее" in the fault's box: the help entry to show.
    void FaultDetails(const QString& anchor);
    void Paused(const app::PauseView& view);
    void Resumed();
    void Progress(uint64_t steps, qint64 milliseconds);
    void Finished(const app::RunEnd& end);
    void StepShown(const app::StepShownView& view);
    // The recording may be read from now on (after a pause, at the run's end), until
    // TakenBack: the run goes on and writes it, or it is dropped (then RecordingDropped).
    void Lent(const ruscript::Recording& recording);
    void TakenBack();
    void RecordingDropped();
    void CloseReady();

private:
    struct Session;
    void Wake(); // from any thread: the events are taken on the window's thread
    void Drain();
    void On(MessageEvent& event);
    void On(FaultEvent& event);
    void On(PauseEvent& event);
    void On(EndedEvent& event);
    QString OpeningNote(const ruscript::RunFault& fault) const;
    void SetState(State state);
    // The run's time counts while it goes on: not while paused, nor while a box waits for the
    // user, nor after its fault.
    void StartClock();
    void StopClock();
    void Tick();
    qint64 RunningMs() const;

    bool Browsable() const;
    ruscript::RunPlace LivePlace() const;
    // The row of `vars` that the step before `step` changed, as the recording tells (-1: none).
    int ChangedBefore(const std::vector<RunVariable>& vars, uint64_t step) const;
    void Show(ruscript::RunPlace place);
    void Lend();
    void TakeBack();

    std::unique_ptr<Session> session_;
    std::unique_ptr<ruscript::Recording> recording_; // outlives the run that writes it
    bool dropWhenEnded_ = false;
    bool lent_ = false;
    int32_t waitingLine_ = 0; // the line of the statement a paused run waits at, not yet run
    std::optional<ruscript::RunPlace> past_; // an earlier place shown
    ruscript::RunPlace live_;                // where the paused run waits
    std::vector<int32_t> breakpoints_;
    std::shared_ptr<const Spellings> spellings_; // of the recorded text
    State state_ = State::Idle;
    bool boxes_ = true;
    int asking_ = 0;
    bool draining_ = false, again_ = false; // a box is open in the middle of the events
    QTimer ticker_;
    QElapsedTimer clock_;   // since the run last went on, while it goes on
    qint64 ranMs_ = 0;      // before that
    uint64_t stepsRun_ = 0; // by the latest run, once it has ended
};

} // namespace app
