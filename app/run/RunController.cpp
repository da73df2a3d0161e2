/*
 * Starts the program as a background run and turns the events its host collects into signals on
 * the window's thread. The host's wake queues Drain, which hands each event to an On overload;
 * these move the state along until the ended event takes the session away. While the run is paused
 * or over, its recording can be browsed: Show emits each place shown, and past_ holds that place
 * as long as it is not the live one. The order of calls matters: a state change takes a lent
 * recording back, so it must come before the host is told to go on.
 */
#include "app/run/RunController.h"

#include "app/help/Help.h"
#include "app/look/QtText.h"
#include "app/look/RunTexts.h"
#include "app/vcl/TApplication.h"
#include "app/vcl/TMessageBox.h"
#include "interpreter/Check.h"
#include "interpreter/Run.h"
#include "rtl/Stack.h"

namespace app {

QString StoppedText(int32_t line) {
    return QStringLiteral("Выполнение остановлено на строке %1").arg(line);
}

// One run: its host, and the run itself, which ends before the host goes.
struct RunController::Session {
    Session(const rtl::AnsiString& program, std::function<void()> wake)
        : host(program, std::move(wake)) {}
    WindowHost host;
    // Empty until the end of Start, so that the host can be set up before the run begins to use
    // it.
    std::unique_ptr<ruscript::BackgroundRun> run;
};

RunController::RunController(QObject* parent) : QObject(parent) {
    ticker_.setInterval(kProgressEveryMs);
    connect(&ticker_, &QTimer::timeout, this, &RunController::Tick);
}

RunController::~RunController() {
    if (!session_) return;
    session_->host.Release(); // no event wakes this object any more
    // The reset can't be left to the members' own destruction: recording_ is declared after
    // session_ and would go first, while the run still writes it.
    session_.reset();         // waits for the run
}

// ---- what the window asks ----

void RunController::SetMessageBoxes(bool boxes) {
    boxes_ = boxes;
    if (session_) session_->host.SetBoxes(boxes);
}

void RunController::Start(const rtl::AnsiString& program, bool paused,
                          std::vector<int32_t> breakpoints) {
    if (session_) return;
    session_ = std::make_unique<Session>(program, [this] { Wake(); });
    // Readers of the old recording must let go of it here, because the assignment below destroys
    // it.
    if (recording_) {
        TakeBack();
        emit RecordingDropped();
    }
    recording_ = std::make_unique<ruscript::Recording>(program);
    dropWhenEnded_ = false;
    past_.reset();
    // On(PauseEvent) compares the new step with live_.Step, so a place left from the last run
    // could be taken for one of this run.
    live_ = {};
    // A new object instead of a change to the old one: whoever still holds RunSpellings() keeps
    // the names of the earlier text.
    spellings_ = std::make_shared<const Spellings>(SpellingsOf(program.View()));
    // A copy stays here, as Go needs the breakpoints to search the recording; the argument itself
    // is moved into the limits below.
    breakpoints_ = breakpoints;
    session_->host.SetBoxes(boxes_);
    ruscript::RunLimits limits;
    limits.StartPaused = paused;
    limits.Breakpoints = std::move(breakpoints);
    limits.PollEvery = kPollEvery;
    limits.Record = recording_.get();
    ranMs_ = 0;
    stepsRun_ = 0;
    StartClock();
    // The state and Started come before the run exists, so listeners have made ready for it before
    // its first message.
    SetState(State::Running);
    emit Started(QDateTime::currentDateTime());
    // Last, because from here on the run may use the host and write the recording, which it knows
    // by a plain pointer.
    session_->run = std::make_unique<ruscript::BackgroundRun>(program, session_->host, limits);
}

void RunController::Go(ruscript::StepCommand command) {
    // From an earlier place a step command moves through the recording first and leaves the run
    // waiting. Stop is not looked up there: it goes directly to the run.
    if (past_ && Browsable() && command != ruscript::StepCommand::Stop) {
        const std::optional<ruscript::RunPlace> next =
            recording_->Next(*past_, command, breakpoints_);
        // In an ended run whatever Next finds is shown; in a paused one only what lies before the
        // live place. With the run waiting at step 9, a step from 4 to 5 is shown from the
        // recording, while a search that finds nothing up to 9 resumes the run.
        if (next && (state_ != State::Paused || *next < live_)) return Show(*next);
        if (next && *next == live_) return Show(live_);
        past_.reset(); // past what is recorded: the run itself goes on
    }
    if (state_ != State::Paused) return;
    past_.reset();
    StartClock();
    // This also takes the recording back from its readers, so it must stay ahead of host.Go, after
    // which the run writes again.
    SetState(State::Running);
    emit Resumed();
    session_->host.Go(command);
}

void RunController::Stop() {
    if (!session_ || state_ == State::Closing) return;
    if (state_ == State::Paused) return Go(ruscript::StepCommand::Stop); // ends where it paused
    session_->host.Stop();
}

void RunController::SetBreakpoints(std::vector<int32_t> lines) {
    // Kept without a session too: Go uses them in the recording of a run that has ended.
    breakpoints_ = lines;
    if (session_) session_->host.SetBreakpoints(std::move(lines));
}

void RunController::Close() {
    if (!session_) {
        emit CloseReady();
        return;
    }
    StopClock();
    // From now on the On overloads emit nothing for messages, faults and pauses; the ended event
    // then brings CloseReady.
    SetState(State::Closing);
    session_->host.Stop();
}

RunController::Question::Question(RunController& controller) : controller_(controller) {
    ++controller_.asking_;
}

RunController::Question::~Question() {
    // Questions may nest, and only the last one to close wakes. Drain returned without taking
    // anything while one was open and left no wake of its own, so without this call the events
    // would stay in the host.
    if (--controller_.asking_ == 0) controller_.Wake(); // what waited comes now, in order
}

// ---- what the run says ----

void RunController::Wake() {
    // Queued even when called on the window's thread, so that Drain starts from the event loop and
    // not inside the caller.
    QMetaObject::invokeMethod(this, &RunController::Drain, Qt::QueuedConnection);
}

// The events in order, a batch at a time so that the window's own events are not kept
// waiting. A box shown for one event lets the window's loop run: a wake meanwhile is kept for
// after this batch, so the events stay in order.
void RunController::Drain() {
    if (!session_ || asking_ > 0) return;
    if (draining_) {
        again_ = true;
        return;
    }
    draining_ = true;
    std::vector<RunEvent> events = session_->host.Take(kEventsAtOnce);
    for (RunEvent& event : events) {
        vcl::Application->Guarded([&] { std::visit([this](auto& e) { On(e); }, event); });
        // The ended event has moved the session out, and the handlers use session_ without asking.
        if (!session_) break;
    }
    draining_ = false;
    // A full batch may have left more behind, so another turn is asked for: 1300 events are taken
    // as 512, 512 and 276, and the last, being short, asks for none.
    if (session_ && (std::exchange(again_, false) || events.size() == kEventsAtOnce)) Wake();
}

void RunController::On(MessageEvent& event) {
    if (state_ != State::Closing) {
        emit Message(event.text, event.position, event.line);
        if (event.boxed) {
            StopClock();
            const vcl::BoxAnswer answer =
                vcl::ShowBox({vcl::BoxKind::Message, PanelLine(event.text, kLongestBoxText), true});
            if (answer == vcl::BoxAnswer::Stop && session_) session_->host.Stop();
            // The state is looked at again because the window may have been closed while the box
            // was open; the clock then stays stopped.
            if (state_ == State::Running) StartClock();
        }
    }
    // Outside the check for Closing on purpose: a boxed message gets its answer even when no box
    // was shown for it.
    if (event.boxed && session_) session_->host.Answer();
}

void RunController::On(FaultEvent& event) {
    if (state_ == State::Closing) return;
    StopClock(); // the run has ended; only its box is left to close
    const ruscript::RunFault& fault = event.fault;
    // The window sets no limit of its own: only the user stops a run.
    if (fault.Interrupted()) return emit Stopped({fault.Position, fault.Line});
    const QString anchor = FaultAnchor(fault);
    // Emitted before the box opens, so the editor's mark and the panel's line are there behind it.
    // The ended event waits until the box closes, since Drain does not handle events inside
    // itself.
    emit Fault({fault.Position, fault.End, fault.Line, ToQt(fault.Text) + OpeningNote(fault),
                anchor, FaultExplanation(fault)});
    if (vcl::ShowBox({vcl::BoxKind::Error, ToQt(fault.Message), false, true}) ==
        vcl::BoxAnswer::Details)
        emit FaultDetails(anchor);
}

void RunController::On(PauseEvent& event) {
    if (state_ == State::Closing || session_->host.StopRequested.load()) return; // answered so
    // The run waits at its latest step; a value there follows its statement or a value.
    const uint64_t step = recording_->StepCount();
    // Values are numbered from 1 within their step, and 0 is the statement itself. A pause at
    // statement 5 is {5, 0}, the values after it {5, 1} and {5, 2}; a value met first in a new
    // step starts at 1.
    if (event.view.kind == ruscript::PausePoint::Kind::Value)
        live_ = {step, live_.Step == step ? live_.Value + 1 : 1};
    else
        live_ = {step, 0};
    // Only a statement is still to be run at its pause; LineCounts takes it off its line's count.
    // 0 matches no line.
    waitingLine_ = event.view.kind == ruscript::PausePoint::Kind::Statement ? event.view.line : 0;
    past_.reset();
    StopClock();
    SetState(State::Paused);
    event.view.variables.changed = ChangedBefore(event.view.variables.vars, live_.Step);
    emit Paused(event.view);
    // After Paused, so that readers of the recording get it when the pause is already on show.
    Lend();
}

void RunController::On(EndedEvent&) {
    StopClock();
    // With session_ empty the controller counts as free for a new Start, while the local keeps the
    // host and the run alive to the end of this method.
    std::unique_ptr<Session> session = std::move(session_); // goes once its run is waited for
    const bool closing = state_ == State::Closing;
    past_.reset();
    // Before the state becomes Idle, or listeners of StateChanged would find a recording of a text
    // that has since changed.
    if (dropWhenEnded_) recording_.reset();
    SetState(State::Idle);
    if (closing) {
        emit CloseReady();
        return;
    }
    ruscript::RunOutcome outcome = session->run->Wait(); // a fault of ours: the error box
    stepsRun_ = outcome.Steps;
    waitingLine_ = 0;
    std::vector<RunVariable> vars = TakeVariables(std::move(outcome.Vars));
    const int changed = recording_ ? ChangedBefore(vars, recording_->EndStep()) : -1;
    RunEnd end{std::nullopt, {std::move(vars), changed}};
    if (outcome.Result) end.result = PanelLine(rtl::VarToStr(*outcome.Result), kLongestBoxText);
    emit Finished(end);
    Lend();
    // The box comes last because it holds this method until it is closed; the end and the
    // recording have been told by then.
    if (end.result && boxes_)
        vcl::ShowBox({vcl::BoxKind::Message, QStringLiteral("Результат = ") + *end.result, false});
}

// A block that is never closed is reported at the end of the text; the check, which reads the
// text as the run does, finds the keyword that opened it: " (ЕСЛИ на строке 3)".
QString RunController::OpeningNote(const ruscript::RunFault& fault) const {
    using ruscript::ErrorCode;
    // A fault without a code differs from both values and leaves here too, so the code can be
    // dereferenced below.
    if (!recording_ ||
        (fault.Code != ErrorCode::MissingEndIf && fault.Code != ErrorCode::MissingEndLoop))
        return {};
    const std::string_view text = recording_->Text().View();
    std::optional<int32_t> opening;
    // The check gets a thread with a stack of its own size. It fills `opening` by reference, which
    // is read only after Join.
    rtl::StackThread check(ruscript::kCheckStackBytes, [&] {
        try {
            for (const ruscript::CheckMark& mark : ruscript::CheckText(text).Marks)
                if (mark.Code == *fault.Code) {
                    opening = ruscript::LineIndex(text).Of(ruscript::LineAnchor(mark));
                    break;
                }
        } catch (const std::bad_alloc&) { // then the line stays without the note
        }
    });
    check.Join();
    if (!opening) return {};
    return QStringLiteral(" (%1 на строке %2)")
        .arg(fault.Code == ErrorCode::MissingEndIf ? QStringLiteral("ЕСЛИ")
                                                   : QStringLiteral("ПОКА"))
        .arg(*opening);
}

// ---- the recording ----

bool RunController::Browsable() const {
    // The one test for reading the recording: while the state is Running or Closing the run may be
    // writing it, and after an edit it no longer fits the text.
    return recording_ && !dropWhenEnded_ && (state_ == State::Paused || state_ == State::Idle);
}

const ruscript::Recording* RunController::Recorded() const {
    return Browsable() ? recording_.get() : nullptr;
}

ruscript::RunPlace RunController::LivePlace() const {
    return state_ == State::Paused ? live_ : ruscript::RunPlace{recording_->StepCount(), 0};
}

int RunController::ChangedBefore(const std::vector<RunVariable>& vars, uint64_t step) const {
    if (recording_->CutAt()) return -1; // it no longer follows the run
    // The change seen at a step was made by the one before: at step 7 the variable assigned at
    // step 6 stands out.
    const std::optional<rtl::AnsiString> name = recording_->AssignedAt(step - 1);
    if (!name) return -1;
    for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i].key == *name) return static_cast<int>(i);
    return -1;
}

std::vector<std::pair<int32_t, uint64_t>> RunController::LineCounts() const {
    const ruscript::Recording* recording = Recorded();
    if (!recording) return {};
    const int32_t waiting = state_ == State::Paused ? waitingLine_ : 0;
    std::vector<std::pair<int32_t, uint64_t>> counts;
    for (const ruscript::LineCount& line : recording->LineCounts())
        counts.emplace_back(line.Line, line.Count - (line.Line == waiting ? 1 : 0));
    return counts;
}

void RunController::Lend() {
    const ruscript::Recording* recording = Recorded();
    if (!recording) return;
    lent_ = true;
    emit Lent(*recording);
}

void RunController::TakeBack() {
    // The flag is cleared before the signal, so each loan is ended once, however many callers ask.
    if (std::exchange(lent_, false)) emit TakenBack();
}

std::optional<ruscript::RunPlace> RunController::ShownPlace() const {
    if (!Browsable()) return std::nullopt;
    return past_ ? *past_ : LivePlace();
}

void RunController::Show(ruscript::RunPlace place) {
    // Below, step.Place is used and not `place`: what the recording gives is what counts as shown.
    ruscript::StepView step = recording_->At(place);
    const ruscript::RunPlace live = LivePlace();
    StepShownView shown;
    shown.place = step.Place;
    shown.steps = recording_->StepCount();
    shown.ended = recording_->Ended();
    // The values go by position, so they must keep the order of PauseView's fields.
    shown.view = {step.What,
                  step.Start,
                  step.End,
                  step.Line,
                  {},
                  {},
                  {TakeVariables(std::move(step.Vars)), step.Changed}};
    if (step.Value) SetPauseValue(shown.view, *step.Value, recording_->Text().View());
    shown.messagesSoFar = step.MessagesSoFar;
    shown.atEnd = step.AtEnd;
    shown.atFault = step.AtFault;
    shown.stopped = step.AtFault && recording_->Fault() && recording_->Fault()->Interrupted();
    shown.live = state_ == State::Paused && step.Place == live;
    // With past_ empty at the live place, the next Go speaks to the run and not to the recording.
    // It is settled before StepShown, whose listeners may ask ShowingPast.
    if (step.Place == live)
        past_.reset();
    else
        past_ = step.Place;
    emit StepShown(shown);
}

void RunController::ShowPlace(ruscript::RunPlace place) {
    if (!Browsable()) return;
    const ruscript::RunPlace live = LivePlace();
    // A paused run has nothing to show beyond where it waits: with the live place at {5, 1}, a
    // request for step 9 shows {5, 1}.
    Show(state_ == State::Paused && live < place ? live : place);
}

void RunController::StepBack() {
    const std::optional<ruscript::RunPlace> shown = ShownPlace();
    if (!shown) return;
    // Without an earlier statement nothing changes and no signal is sent.
    if (const auto before = recording_->PreviousStatement(*shown)) Show(*before);
}

void RunController::ValueBack() {
    const std::optional<ruscript::RunPlace> shown = ShownPlace();
    if (!shown) return;
    if (const auto before = recording_->PreviousValue(*shown)) Show(*before);
}

void RunController::ToStart() {
    // Steps count from 1, so a recording without steps has no start to show.
    if (Browsable() && recording_->StepCount() > 0) Show({1, 0});
}

void RunController::ToEnd() {
    if (Browsable() && recording_->StepCount() > 0) Show(LivePlace());
}

void RunController::ShowMessageStep(uint64_t index) {
    if (!Browsable()) return;
    // Step 0 stands for no such message, and the call then does nothing.
    if (const uint64_t step = recording_->MessageStep(index)) Show({step, 0});
}

void RunController::ShowFault() {
    if (!Browsable()) return;
    if (const uint64_t step = recording_->FaultStep()) Show({step, 0});
}

void RunController::DropRecording() {
    if (!recording_) return;
    past_.reset();
    // Called directly, since no state change does it here, and before the reset, which would leave
    // readers with a dead reference.
    TakeBack();
    if (session_)
        dropWhenEnded_ = true; // the run still writes it
    else
        recording_.reset();
    emit RecordingDropped();
}

QString RunController::RecordingNote() const {
    if (!Browsable()) return {};
    QString note;
    const uint64_t fine = recording_->FirstFineStep();
    // When step 5001 is the first kept in full, the note speaks of steps 1–5000.
    if (fine > 1)
        note = QStringLiteral("Шаги 1–%1 доступны только через каждые %2: запись "
                              "ограничена %3 МБ.")
                   .arg(Grouped(fine - 1))
                   .arg(StepsText(recording_->CoarseEvery()))
                   .arg(ruscript::Recording::kBudgetBytes >> 20);
    if (const uint64_t cut = recording_->CutAt()) {
        if (!note.isEmpty()) note += QLatin1Char(' ');
        note += QStringLiteral("Запись прервана на шаге %1: не хватило памяти; выполнение "
                               "продолжилось.")
                    .arg(Grouped(cut));
    }
    return note;
}

void RunController::SetState(State state) {
    if (state_ == state) return;
    state_ = state;
    emit StateChanged(state);
    if (!Recorded()) TakeBack(); // the run writes it again
}

void RunController::StartClock() {
    // The clock must be stopped before this: start() begins again from zero, and time not yet
    // added to ranMs_ would be lost.
    clock_.start();
    ticker_.start();
}

void RunController::StopClock() {
    // A second call adds nothing, as when the ended event follows a fault that has already stopped
    // the clock.
    if (!clock_.isValid()) return;
    ranMs_ += clock_.elapsed();
    clock_.invalidate();
    ticker_.stop();
}

qint64 RunController::RunningMs() const {
    return ranMs_ + (clock_.isValid() ? clock_.elapsed() : 0);
}

uint64_t RunController::StepsSoFar() const {
    return session_ ? session_->host.Steps() : stepsRun_;
}

void RunController::Tick() {
    if (state_ != State::Running || !session_ || !clock_.isValid()) return;
    const qint64 ms = RunningMs();
    // The time of earlier stretches counts: after 450 ms before a pause, the first tick 250 ms
    // into the next stretch already reports 700.
    if (ms >= kProgressAfterMs) emit Progress(StepsSoFar(), ms);
}

} // namespace app
