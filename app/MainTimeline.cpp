// Going back through a recorded run: the commands and the timeline under the editor, a step
// shown again (its mark, its variables, the output up to it), each variable's history and how
// often each line ran. The run controller keeps the recording and finds the steps; the window
// shows them.
#include "app/Main.h"
#include "app/RunTexts.h"

using app::RunController;

namespace {

const QString kLineCountsKey = QStringLiteral("view/lineCounts");

} // namespace

void TForm1::SetUpTimeline() {
    AddCommands(menuRun, {
                             {},
                             {&actStepBack,
                              {Qt::SHIFT | Qt::Key_F8},
                              [this] { run_.StepBack(); },
                              "Вернуться к предыдущему оператору записанного выполнения "
                              "(Shift+F8)"},
                             {&actValueBack,
                              {Qt::CTRL | Qt::SHIFT | Qt::Key_F7},
                              [this] { run_.ValueBack(); },
                              "Вернуться к предыдущему значению выражения (Ctrl+Shift+F7)"},
                             {&actToStart,
                              {Qt::ALT | Qt::Key_Home},
                              [this] { run_.ToStart(); },
                              "К первому шагу выполнения (Alt+Home)"},
                             {&actToEnd,
                              {Qt::ALT | Qt::Key_End},
                              [this] { run_.ToEnd(); },
                              "К последнему шагу: где выполнение остановлено или закончилось "
                              "(Alt+End)"},
                         });
    stepMenu_.addSeparator();
    stepMenu_.addActions({&actStepBack, &actValueBack});
    using Picture = app::Timeline::Picture;
    TimelineBar.SetActions({{&actToStart, Picture::ToStart}, {&actStepBack, Picture::Back}},
                           {{&actToEnd, Picture::ToEnd}});
    TimelineBar.StepChosen = [this](uint64_t step) { run_.ShowStep(step); };
    actLineCounts.setCheckable(true);
    actLineCounts.setChecked(app::SettingBool(kLineCountsKey, false));
    connect(&actLineCounts, &QAction::toggled, this, [this](bool shown) {
        app::SetSetting(kLineCountsKey, shown);
        ShowLineCounts();
    });
}

// A place of the recorded run, earlier or the latest: marked as a pause marks it, its
// variables with the one its step changed standing out, the output greyed after it.
void TForm1::ShowStepShown(const app::StepShownView& shown) {
    const app::PauseView& view = shown.view;
    if (shown.atEnd) {
        Memo1.ClearStep();
        if (shown.stopped) {
            PutCursor(view.start);
            lblStatus.setText(app::StoppedText(view.line));
        } else if (shown.atFault) {
            PutCursor(view.start); // on the fault's mark, whose text shows under the editor
            ShowFaultText();
        } else {
            lblStatus.setText(QStringLiteral("Конец выполнения"));
        }
    } else {
        Memo1.MarkStep(view.start, view.end); // the cursor moves: then the text under it
        ShowPlaceText(view);
    }
    if (!variablesHidden_) ShowVariables(true);
    Variables.Show(view.variables);
    Output.ShowUpTo(shown.atEnd || shown.live ? std::nullopt : std::optional(shown.messagesSoFar));
    TimelineBar.SetSteps(shown.steps, shown.ended);
    TimelineBar.ShowStep(shown.place.Step);
    if (history_) history_->ShowStep(shown.place.Step);
    EnableGoingBack();
}

// After a pause or the end: the timeline at the latest step, the counts and the history as
// they now stand.
void TForm1::ShowRecording() {
    const ruscript::Recording* recording = run_.Recorded();
    if (!recording) return;
    Output.ShowUpTo(std::nullopt);
    TimelineBar.SetSteps(recording->StepCount(), recording->Ended());
    TimelineBar.ShowStep(run_.ShownPlace() ? run_.ShownPlace()->Step : recording->StepCount());
    TimelineBar.SetNote(run_.RecordingNote());
    TimelineBar.show();
    ShowLineCounts();
    if (history_) {
        history_->SetSource(std::make_unique<app::RecordedHistory>(*recording, historyKey_));
        history_->ShowStep(TimelineBar.Step());
    }
    EnableGoingBack();
}

void TForm1::DropRecording() {
    history_.reset();
    if (!Running()) Memo1.ClearStep(); // an earlier step's mark goes with it
    TimelineBar.hide();
    TimelineBar.SetSteps(0);
    Memo1.ClearLineCounts();
    Output.ShowUpTo(std::nullopt);
    EnableGoingBack();
}

void TForm1::ShowLineCounts() {
    const ruscript::Recording* recording = run_.Recorded();
    if (!actLineCounts.isChecked() || !recording) return Memo1.ClearLineCounts();
    // The recording counts the statement a paused run waits at: it has not run yet.
    const int32_t waiting = Paused() ? waitingLine_ : 0;
    std::vector<std::pair<int32_t, uint64_t>> counts;
    for (const ruscript::LineCount& line : recording->LineCounts())
        counts.emplace_back(line.Line, line.Count - (line.Line == waiting ? 1 : 0));
    Memo1.SetLineCounts(counts);
}

// The commands that go back work while a recorded run can be gone through: paused, or ended
// and not yet edited.
void TForm1::EnableGoingBack() {
    const bool browsable = run_.Recorded() != nullptr;
    for (QAction* action : {&actStepBack, &actValueBack, &actToStart, &actToEnd})
        action->setEnabled(browsable);
    TimelineBar.setEnabled(browsable);
}

void TForm1::OpenHistory(const app::VariableRow& variable) {
    const ruscript::Recording* recording = run_.Recorded();
    if (!recording) {
        lblStatus.setText(
            QStringLiteral("История переменной есть у остановленного или законченного выполнения"));
        return;
    }
    history_.reset();
    historyKey_ = variable.key;
    history_ = std::make_unique<app::HistoryDialog>(
        variable.name, std::make_unique<app::RecordedHistory>(*recording, variable.key), this);
    history_->SetTheme(Memo1.Colours());
    history_->ShowStep(TimelineBar.Step());
    // A change shows from the step after it: there the variable has its new value.
    history_->ChangeChosen = [this](uint64_t step) {
        run_.ShowStep(std::min(step + 1, run_.RecordedSteps()));
    };
    history_->show();
    history_->raise();
    history_->activateWindow();
}
