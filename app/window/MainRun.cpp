// Running: the buttons' and the commands' handlers, and the buttons in each state of the run;
// the menu's commands, the panels and the editor's marks of the run follow the controller
// themselves.
#include "app/window/Main.h"

using app::RunController;
using ruscript::StepCommand;

void TForm1::ConnectRun() {
    MainMenu1.FollowRun(run_, Memo1);
    connect(&run_, &RunController::StateChanged, this, &TForm1::ShowRunState);
    connect(&run_, &RunController::Started, this, [this] { ShowOutput(true); });
    auto showVariables = [this] {
        if (!variablesHidden_) ShowVariables(true);
    };
    connect(&run_, &RunController::Paused, this, showVariables);
    connect(&run_, &RunController::StepShown, this, showVariables);
    connect(&run_, &RunController::FaultDetails, &HelpDock, &app::HelpDock::ShowHelp);
    connect(&run_, &RunController::CloseReady, this, [this] {
        closeReady_ = true;
        close();
        closeReady_ = false;
    });
    // After the form's own: a panel shows once the form has made room for it.
    Output.Follow(run_);
    Variables.Follow(run_);
    Evaluator.Follow(run_);
    TimelineBar.Follow(run_);
}

void TForm1::btnRunClick(QObject*) {
    if (Paused() || run_.ShowingPast()) return run_.Go(StepCommand::Continue);
    StartRun(false);
}

void TForm1::StepClick(StepCommand command) {
    if (Paused() || run_.ShowingPast()) return run_.Go(command); // also through the recording
    if (!Running()) StartRun(true); // a first step starts the run paused at its first statement
}

void TForm1::btnStopClick(QObject*) {
    run_.Stop(); // paused, it ends where it paused
}

void TForm1::StartRun(bool paused) {
    if (Running()) return;
    const rtl::AnsiString program = Memo1.Text(); // a character with no CP1251 byte: refused
    autosave_.CopyNow();                          // a run that hangs the desktop loses nothing
    run_.Start(program, paused, Memo1.Breakpoints());
}

// The buttons as the commands: while a run goes on only Stop; while it is paused also Run (to
// go on); the text stays as the run reads it until the run ends.
void TForm1::ShowRunState(RunController::State state) {
    const bool idle = state == RunController::State::Idle;
    for (QWidget* button : {static_cast<QWidget*>(&btnOpen), static_cast<QWidget*>(&btnSave)})
        button->setEnabled(idle);
    btnRun.setEnabled(idle || state == RunController::State::Paused);
    btnStop.setEnabled(!idle);
    FindDialog1.btnReplace.setEnabled(idle);
    FindDialog1.btnReplaceAll.setEnabled(idle);
    Memo1.setReadOnly(!idle);
}
