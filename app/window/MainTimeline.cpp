// Going back through a recorded run: the commands and the timeline under the editor, a step
// shown again (its mark, its variables, the output up to it), each variable's history and how
// often each line ran. The run controller keeps the recording and finds the steps; the window
// shows them.
#include "app/look/RunTexts.h"
#include "app/window/Main.h"

using app::RunController;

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
}

// The commands that go back work while a recorded run can be gone through: paused, or ended
// and not yet edited.
void TForm1::EnableGoingBack(bool browsable) {
    for (QAction* action : {&actStepBack, &actValueBack, &actToStart, &actToEnd})
        action->setEnabled(browsable);
}
