// The window: its menus over the form, an editor with the output panel under it, Run, Open,
// Save, and while a run goes on Stop; stepping through a run with its variables beside the
// text, and back through a recorded run: a timeline under the editor, each variable's history,
// how often each line ran; the language help beside them all (F1). The title names the file
// and shows unsaved changes; the window remembers its settings and recent files, keeps a copy
// of unsaved text for after a crash, prints, and takes its editor's colours from a light or a
// dark theme. The window shows; the run controller owns the run and tells the window what
// happens.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "app/EditorAssist.h"
#include "app/ElidedLabel.h"
#include "app/FindDialog.h"
#include "app/HelpPane.h"
#include "app/Highlighter.h"
#include "app/HistoryDialog.h"
#include "app/LiveCheck.h"
#include "app/OutputPanel.h"
#include "app/ProgramFile.h"
#include "app/Recovery.h"
#include "app/RunController.h"
#include "app/Settings.h"
#include "app/Theme.h"
#include "app/Timeline.h"
#include "app/VariablesPanel.h"
#include "app/Vcl.h"

class QPrinter;

class TForm1 : public QMainWindow {
    // First, so that they go last: the client area holds every control, the splitter the memo
    // and the output panel, which go before them.
    vcl::TClientArea client_;
    QSplitter editorArea_;
    QWidget editorPane_; // the memo over the timeline

public:
    // The client area as designed, under the menu.
    static constexpr QSize kDesignClient{497, 357};
    // Where the window opens at a first start: two thirds of the screen's room, centred.
    static QRect FirstPlace(const QRect& room);
    explicit TForm1(QWidget* Owner = nullptr);
    ~TForm1() override;

    vcl::TMemo Memo1;
    app::Timeline TimelineBar; // under the memo while a recorded run can be gone through
    vcl::TBitBtn btnRun;
    vcl::TBitBtn btnOpen;
    vcl::TBitBtn btnSave;
    vcl::TOpenDialog OpenDialog1;
    vcl::TSaveDialog SaveDialog1;
    vcl::TBitBtn btnStop;
    QToolButton btnStep;        // "Шаг", its menu holds the other stepping commands
    app::ElidedLabel lblStatus; // the line under the editor
    QLabel lblCopyNote;         // under the editor while the copy of unsaved text cannot be written
    app::OutputPanel Output;
    app::VariablesPanel Variables;
    vcl::TSaveDialog ExportDialog1; // "Экспорт в PDF"
    vcl::TPrintDialog PrintDialog1;
    vcl::TFontDialog FontDialog1;
    QDockWidget HelpDock; // "Справка по языку", at the window's right side
    app::HelpPane Help;
    // "Файл"
    QAction actNew, actOpen, actSave, actSaveAs, actPrint, actExportPdf, actExit;
    // "Правка"
    QAction actUndo, actRedo, actCut, actCopy, actPaste, actSelectAll;
    QAction actFind, actFindNext, actFindPrevious, actReplace, actIndent, actUnindent, actComment;
    // "Выполнение"
    QAction actRun, actStop, actStep, actStepExpression, actStepOver, actBreakpoint;
    QAction actStepBack, actValueBack, actToStart, actToEnd; // through the recorded run
    QAction actMessageBoxes, actPanelOnly; // "Сообщения в окнах" or "Только в панели"
    // "Вид"
    QAction actZoomIn, actZoomOut, actZoomReset, actPresentation, actOutput, actVariables,
        actLineCounts, actFont;
    QAction actThemeLight, actThemeDark, actThemeSystem; // "Тема"
    // "Справка"
    QAction actHelp, actAbout;
    QMenu menuFile, menuRecent, menuEdit, menuRun, menuView, menuTheme, menuHelp, menuExamples;
    app::FindDialog FindDialog1;

    void btnRunClick(QObject* Sender);
    void btnOpenClick(QObject* Sender);
    void btnSaveClick(QObject* Sender);
    void btnStopClick(QObject* Sender);
    void StepClick(ruscript::StepCommand command);

    // After the window shows: a text left by a window that ended uncleanly is offered back,
    // then the first of `files` (the command line's) is opened, each other one in a window
    // of its own.
    void Begin(const QStringList& files);
    // Opens a file, asking first about unsaved changes (a recent file, a dropped one).
    void OpenFromOutside(const QString& fileName);
    // How a file of the command line beyond the first is opened: another window of ours.
    std::function<void(const QString& fileName)> OpenInNewWindow;
    void ExportPdf(const QString& fileName);
    // The help beside the text, at the entry with this anchor (empty: where it stands, or its
    // beginning the first time).
    void ShowHelp(const QString& anchor);
    // An example (a shipped file, or one of the help's): in the editor as a new text, after
    // the question about unsaved changes.
    void OpenExample(const QString& fileName);
    void OpenExampleText(const QString& program);
    // The theme chosen in "Вид › Тема", and the colours it gives now.
    app::ThemeChoice ThemeChosen() const { return themeChoice_; }
    const app::Theme& Colours() const { return Memo1.Colours(); }

    bool Running() const { return run_.Running(); }
    bool Paused() const { return run_.Current() == app::RunController::State::Paused; }
    const app::Highlighter& Highlighting() const { return highlighter_; }
    app::LiveCheck& Checking() { return check_; }
    app::RunController& Run() { return run_; }
    app::ProgramFile& File() { return file_; }
    app::Autosave& Copy() { return autosave_; }
    app::RecentFiles& Recent() { return recent_; }
    // The open history of a variable, if any.
    app::HistoryDialog* History() { return history_.get(); }
    void OpenHistory(const app::VariableRow& variable);
    // Where the form's controls lie: the window under its menu.
    QWidget& Client() { return client_; }
    // The editor's font as chosen, before any zoom.
    const QFont& EditorFont() const { return editorFont_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A command of a menu, with its keys (wherever the focus is in the window) and what it
    // does, shown with its tip; one without an action is a separator, one without `run` is
    // connected apart.
    struct Command {
        QAction* action = nullptr;
        QList<QKeySequence> keys = {};
        std::function<void()> run = {};
        const char* tip = nullptr;
    };
    void AddCommands(QMenu& menu, const std::vector<Command>& commands);
    void SetUpWindow();
    void PlaceControls();
    void ConnectHandlers();
    void SetUpFileMenu();
    void SetUpEditMenu();
    void SetUpRunMenu();
    void SetUpTimeline();
    void SetUpMessages();
    void SetUpViewMenu();
    void SetUpHelpMenu();
    void SetUpHelpPane();
    void SetUpThemes();
    void ChooseTheme(app::ThemeChoice choice);
    void ApplyTheme();
    void HelpClick();
    // The help beside the text takes a third of the window, or at most a third.
    void FitHelp(bool third);
    void FillExamplesMenu();
    void SetUpAccessibility();
    void SetUpFocusRing();
    // Ctrl+Tab (`forward`) or Ctrl+Shift+Tab: the focus to the next part of the window that
    // shows, in a fixed order: the editor, the timeline, the panels "Вывод" and "Переменные",
    // the help, the buttons.
    void MoveFocus(bool forward);
    void ConnectRun();
    void ConnectFile();

    // What the run controller tells.
    void ShowRunState(app::RunController::State state);
    void ShowStart(const QDateTime& at);
    void ShowFault(const app::FaultView& fault);
    void ShowStopped(const app::StopView& stop);
    void ShowPause(const app::PauseView& view);
    void ShowEnd(const app::RunEnd& end);
    void ShowStepShown(const app::StepShownView& shown);
    void ShowPlaceText(const app::PauseView& view);
    void ShowRecording(); // the timeline, the line counts and the history, as recorded so far
    void DropRecording();
    void ShowLineCounts();
    void EnableGoingBack();

    void StartRun(bool paused);
    void ShowVariables(bool shown);
    void PlacePanels();
    void ShowOutput(bool shown);
    void ShowFaultText(); // under the editor, while the cursor is on the fault's mark
    void PutCursor(int32_t position);

    // Files.
    bool MayDropText();
    void NewClick();
    void SaveAsClick();
    void PrintClick();
    void ExportClick();
    bool Print(QPrinter& printer);
    void OpenRecent(const QString& fileName);
    void FillRecentMenu();
    void ShowTitle();
    void OfferRecovery();
    void SetEditorFont(const QFont& font);
    // The zoom on the editor, the panels and the line under the editor; "Крупно для показа".
    void ApplyZoom();
    void Present(bool large);

    // Settings.
    void RestoreSettings();
    void SaveSettings();
    void RememberFolders();

    vcl::Anchors& anchors_;
    app::Highlighter highlighter_;
    app::LiveCheck check_;
    app::EditorAssist assist_;
    app::ProgramFile file_;
    app::RunController run_;
    std::unique_ptr<app::HistoryDialog> history_; // reads run_'s recording: goes before it
    rtl::AnsiString historyKey_;                  // its variable
    int32_t waitingLine_ = 0; // the line of the statement a paused run waits at, not yet run
    app::Autosave autosave_;
    app::RecentFiles recent_;
    QMenu stepMenu_;
    QActionGroup messagesGroup_, themeGroup_;
    app::ThemeChoice themeChoice_ = app::ThemeChoice::System;
    const app::Theme* helpColours_ = &app::ThemeFor(app::ThemeChoice::System); // the pane's
    QFont editorFont_;
    int zoomBeforePresenting_ = 0; // the zoom that "Крупно для показа" returns to
    bool variablesHidden_ = false; // hidden by the user while stepping
    bool closeReady_ = false;      // the run that closing stopped has ended
    rtl::AnsiString lastProgram_;  // the text of the last run, for the places it reports
};

// The one window, while it exists.
extern TForm1* Form1;
