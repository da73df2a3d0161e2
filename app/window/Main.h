// The window: the form's controls and the wiring between them. The editor with the output
// panel under it and the variables beside it, the line under them, Run, Open, Save, Stop and
// Step; the menus over them and the language help beside them (F1); while a recorded run can
// be gone through, the timeline under the editor. The run controller owns the run and its
// recording; the panels follow it themselves, the form shows the rest: the editor's marks,
// the line under the editor, what can be done in each state. The title names the file and
// shows unsaved changes; the window remembers its settings and recent files, keeps a copy of
// unsaved text for after a crash, prints, and takes its colours from a light or a dark theme.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QToolButton>
#include <functional>

#include "app/editor/CodeEditor.h"
#include "app/editor/Completion.h"
#include "app/editor/EditorAssist.h"
#include "app/editor/FindDialog.h"
#include "app/editor/Highlighter.h"
#include "app/editor/LiveCheck.h"
#include "app/files/Printing.h"
#include "app/files/ProgramFile.h"
#include "app/files/Recovery.h"
#include "app/files/Settings.h"
#include "app/help/HelpDock.h"
#include "app/look/ElidedLabel.h"
#include "app/run/EvaluatePane.h"
#include "app/run/OutputPanel.h"
#include "app/run/RunController.h"
#include "app/run/RunMarks.h"
#include "app/run/VariablesPanel.h"
#include "app/travel/LineCounts.h"
#include "app/travel/ReductionFrame.h"
#include "app/travel/Timeline.h"
#include "app/travel/VariableHistory.h"
#include "app/vcl/Vcl.h"
#include "app/window/FocusRing.h"
#include "app/window/MainMenu.h"
#include "app/window/ThemeSwitch.h"
#include "app/window/WindowLook.h"
#include "app/window/Zoom.h"

class TForm1 : public QMainWindow {
    // First, so that they go last: the run, which the panels follow; the client area, which
    // holds every control, and the splitters, which hold the panels.
    app::RunController run_;
    QWidget client_;
    QWidget panels_;       // the editor's area, and the variables beside it
    QSplitter editorArea_; // the memo's pane over the output panel
    QWidget editorPane_;   // the memo over the timeline

public:
    // The client area as designed, under the menu.
    static constexpr QSize kDesignClient{497, 357};
    // Where the window opens at a first start: two thirds of the screen's room, centred.
    static QRect FirstPlace(const QRect& room);
    explicit TForm1(QWidget* Owner = nullptr);
    ~TForm1() override;

    app::CodeEditor Memo1;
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
    app::EvaluatePane Evaluator; // "Вычислить", under the memo, hidden until asked for
    vcl::TFontDialog FontDialog1;
    app::HelpDock HelpDock;
    app::HelpPane& Help; // in HelpDock
    app::MainMenu MainMenu1;
    app::FindDialog FindDialog1;
    app::VariableHistory History; // reads run_'s recording: goes before it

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
    // Another window beside this one ("Файл › Новое окно"), with `fileName` open in it or a
    // new text; the program owns it until it closes.
    TForm1& OpenWindow(const QString& fileName = {});
    void ExportPdf(const QString& fileName);
    // An example (a shipped file, or one of the help's): in the editor as a new text, after
    // the question about unsaved changes.
    void OpenExample(const QString& fileName);
    void OpenExampleText(const QString& program);
    // The colours the theme chosen in "Вид › Тема" gives now.
    const app::Theme& Colours() const { return Memo1.Colours(); }

    bool Running() const { return run_.Running(); }
    bool Paused() const { return run_.Current() == app::RunController::State::Paused; }
    const app::Highlighter& Highlighting() const { return highlighter_; }
    app::LiveCheck& Checking() { return check_; }
    app::Completion& Completing() { return completion_; }
    const app::ReductionFrame& Reduction() const { return reduction_; }
    app::RunController& Controller() { return run_; }
    app::ProgramFile& File() { return file_; }
    app::Autosave& Autosave() { return autosave_; }
    app::RecentFiles& Recent() { return recent_; }
    // Where the form's controls lie: the window under its menu.
    QWidget& Client() { return client_; }
    // The editor's font as chosen, before any zoom.
    const QFont& EditorFont() const { return zoom_.EditorFont(); }
    // The window's font as designed, before any zoom.
    const QFont& FormFont() const { return zoom_.FormFont(); }
    // The palette the window has of its own under the theme; none: the system's.
    const std::optional<QPalette>& OwnPalette() const { return look_.OwnPalette(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void SetUpWindow();
    void PlaceControls();
    void SetUpAccessibility();
    void ConnectHandlers();
    void ConnectCommands();
    void ConnectRun();
    void ConnectFile();

    void ShowRunState(app::RunController::State state);
    void Closed(QCloseEvent* event); // the window closes: its settings kept, then it goes

    void StartRun(bool paused);
    void ShowVariables(bool shown);
    void FitPanels();
    void FitButtons();
    void ShowOutput(bool shown);
    void ShowEvaluator(bool shown);

    // Files.
    bool MayDropText();
    void ShowTitle();
    void ApplyTheme(const app::Theme& theme);

    // Settings.
    void RestoreSettings();
    void SaveSettings();
    void RememberFolders();

    app::Highlighter highlighter_;
    app::LiveCheck check_;
    app::RunMarks runMarks_{run_, Memo1, lblStatus}; // after the check: its texts go over
    app::ReductionFrame reduction_{run_, Memo1};     // the expression reduced, at a value
    app::EditorAssist assist_;
    app::Completion completion_{Memo1}; // after the assist: it hands the assist the keys it leaves
    app::ProgramFile file_;
    app::Autosave autosave_;
    app::RecentFiles recent_;
    app::WindowLook look_{*this};
    app::Zoom zoom_{Memo1, *this, look_, MainMenu1.actPresentation, [this] {
                        FitPanels();
                        HelpDock.Refit();
                    }};
    app::Printing printing_{Memo1, file_, zoom_.EditorFont(), *this};
    app::LineCounts lineCounts_{run_, Memo1, MainMenu1.actLineCounts};
    std::unique_ptr<app::FocusRing> focusRing_;
    std::unique_ptr<app::ThemeSwitch> themes_;
    const app::Theme* helpColours_ = &app::ThemeFor(app::ThemeChoice::System); // the pane's
    bool variablesHidden_ = false; // hidden by the user while stepping
    bool closeReady_ = false;      // the run that closing stopped has ended
};

// The program's first window, while it exists.
extern TForm1* Form1;
