// The window: an editor, Run, Open, Save, and while a run goes on Stop; stepping through a run
// with its variables beside the text.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "app/EditorAssist.h"
#include "app/FindDialog.h"
#include "app/Highlighter.h"
#include "app/LiveCheck.h"
#include "app/VariablesPanel.h"
#include "app/Vcl.h"
#include "app/WindowHost.h"

struct RunSession;

class TForm1 : public QWidget {
public:
    explicit TForm1(QWidget* Owner = nullptr);
    ~TForm1() override;

    vcl::TMemo Memo1;
    vcl::TBitBtn btnRun;
    vcl::TBitBtn btnOpen;
    vcl::TBitBtn btnSave;
    vcl::TOpenDialog OpenDialog1;
    vcl::TSaveDialog SaveDialog1;
    vcl::TBitBtn btnStop;
    QToolButton btnStep; // "Шаг", its menu holds the other stepping commands
    QLabel lblStatus;    // the line under the editor
    app::VariablesPanel Variables;
    QAction actStep, actStepExpression, actStepOver, actBreakpoint, actVariables;
    QAction actFind, actFindNext, actFindPrevious, actReplace;
    QAction actZoomIn, actZoomOut, actZoomReset, actIndent, actUnindent, actComment;
    app::FindDialog FindDialog1;

    void btnRunClick(QObject* Sender);
    void btnOpenClick(QObject* Sender);
    void btnSaveClick(QObject* Sender);
    void btnStopClick(QObject* Sender);
    void StepClick(ruscript::StepCommand command);

    bool Running() const { return runState_ != RunState::Idle; }
    bool Paused() const { return runState_ == RunState::Paused; }
    const app::Highlighter& Highlighting() const { return highlighter_; }
    app::LiveCheck& Checking() { return check_; }

    // The run's host calls these on the window's thread. The boxes return false while the
    // window cannot show one yet (its own question is open); the host then tries again.
    bool ShowRunMessage(app::WindowHost& host, const rtl::AnsiString& text);
    bool ShowRunFault(const ruscript::RunFault& fault);
    void ShowPause(const app::PauseView& view);
    void FinishRun();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Idle: no run. Running: a run goes on. Paused: it waits for a step. Closing: the window
    // closes once the run, which has been stopped and shows nothing more, has ended.
    enum class RunState { Idle, Running, Paused, Closing };

    void SetUpWindow();
    void PlaceControls();
    void ConnectHandlers();
    void SetUpKeys();
    void SetUpStepping();
    void SetUpEditing();

    void StartRun(bool paused);
    void GoOn(ruscript::StepCommand command); // a paused run
    void SetRunState(RunState state);
    void ShowFaultPlace(int32_t position);
    void ShowVariables(bool shown);
    bool SaveFlow();
    bool MayDropText();
    void StopAndWait();

    vcl::Anchors anchors_;
    app::Highlighter highlighter_;
    app::LiveCheck check_;
    app::EditorAssist assist_;
    QMenu stepMenu_;
    std::unique_ptr<RunSession> run_;
    RunState runState_ = RunState::Idle;
    bool asking_ = false;          // the window's own question is open
    bool variablesHidden_ = false; // hidden by the user while stepping
    rtl::AnsiString lastProgram_;  // the text of the last run, for the places it reports
};

// The one window, while it exists.
extern TForm1* Form1;
