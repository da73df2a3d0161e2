// The window: an editor with the output panel under it, Run, Open, Save, and while a run goes
// on Stop; stepping through a run with its variables beside the text. The window shows; the run
// controller owns the run and tells the window what happens.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>

#include "app/EditorAssist.h"
#include "app/FindDialog.h"
#include "app/Highlighter.h"
#include "app/LiveCheck.h"
#include "app/OutputPanel.h"
#include "app/ProgramFile.h"
#include "app/RunController.h"
#include "app/VariablesPanel.h"
#include "app/Vcl.h"

class TForm1 : public QWidget {
    // First, so that it goes last: it holds the memo and the output panel, which go before it.
    QSplitter editorArea_;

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
    app::OutputPanel Output;
    app::VariablesPanel Variables;
    QAction actStep, actStepExpression, actStepOver, actBreakpoint, actVariables;
    QAction actMessageBoxes, actPanelOnly; // "Сообщения в окнах" or "Только в панели"
    QAction actFind, actFindNext, actFindPrevious, actReplace;
    QAction actZoomIn, actZoomOut, actZoomReset, actIndent, actUnindent, actComment;
    app::FindDialog FindDialog1;

    void btnRunClick(QObject* Sender);
    void btnOpenClick(QObject* Sender);
    void btnSaveClick(QObject* Sender);
    void btnStopClick(QObject* Sender);
    void StepClick(ruscript::StepCommand command);

    bool Running() const { return run_.Running(); }
    bool Paused() const { return run_.Current() == app::RunController::State::Paused; }
    const app::Highlighter& Highlighting() const { return highlighter_; }
    app::LiveCheck& Checking() { return check_; }
    app::RunController& Run() { return run_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpWindow();
    void PlaceControls();
    void ConnectHandlers();
    void SetUpKeys();
    void SetUpStepping();
    void SetUpMessages();
    void SetUpEditing();
    void ConnectRun();

    // What the run controller tells.
    void ShowRunState(app::RunController::State state);
    void ShowStart(const QDateTime& at);
    void ShowFault(const app::FaultView& fault);
    void ShowPause(const app::PauseView& view);
    void ShowEnd(const app::RunEnd& end);

    void StartRun(bool paused);
    void ShowVariables(bool shown);
    void ShowOutput();
    void ShowFaultText(); // under the editor, while the cursor is on the fault's mark
    void PutCursor(int32_t position);
    bool MayDropText();

    vcl::Anchors anchors_;
    app::Highlighter highlighter_;
    app::LiveCheck check_;
    app::EditorAssist assist_;
    app::ProgramFile file_;
    app::RunController run_;
    QMenu stepMenu_;
    QActionGroup messagesGroup_;
    bool variablesHidden_ = false; // hidden by the user while stepping
    bool closeReady_ = false;      // the run that closing stopped has ended
    rtl::AnsiString lastProgram_;  // the text of the last run, for the places it reports
};

// The one window, while it exists.
extern TForm1* Form1;
