#include "app/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QProcess>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/BreakpointPlace.h"
#include "app/Pictures.h"
#include "app/QtText.h"
#include "app/RunTexts.h"

TForm1* Form1 = nullptr;

using app::RunController;
using app::ToQt;
using ruscript::StepCommand;

namespace {

// The smallest client area with every control whole: the row of buttons and a few lines.
const QSize kSmallestClient(497, 200);
const QRect kEditorRect(8, 8, 482, 298); // the memo's, with the output panel under it
const QRect kPanelRect(280, 8, 210, 298);
const QRect kStatusRect(8, 306, 482, 15); // the line under the editor, at the form's font

} // namespace

TForm1::TForm1(QWidget* Owner)
    : QMainWindow(Owner), client_(kDesignClient), editorArea_(Qt::Vertical, &client_),
      editorPane_(&editorArea_), Memo1(&editorPane_), TimelineBar(&editorPane_),
      btnRun(QStringLiteral("Выполнить"), app::kRunPicture, &client_),
      btnOpen(QStringLiteral("Открыть"), app::kOpenPicture, &client_),
      btnSave(QStringLiteral("Сохранить"), app::kSavePicture, &client_),
      btnStop(QStringLiteral("Стоп"), app::kStopPicture, &client_), btnStep(&client_),
      lblStatus(&client_), lblCopyNote(&editorPane_), Output(&editorArea_), Variables(&client_),
      HelpDock(QStringLiteral("Справка по языку"), this), Help(&HelpDock),
      actNew(QStringLiteral("&Новый"), this), actOpen(QStringLiteral("&Открыть…"), this),
      actSave(QStringLiteral("&Сохранить"), this),
      actSaveAs(QStringLiteral("Сохранить &как…"), this),
      actPrint(QStringLiteral("&Печать…"), this),
      actExportPdf(QStringLiteral("&Экспорт в PDF…"), this),
      actExit(QStringLiteral("В&ыход"), this), actUndo(QStringLiteral("&Отменить"), this),
      actRedo(QStringLiteral("&Повторить"), this), actCut(QStringLiteral("Вы&резать"), this),
      actCopy(QStringLiteral("&Копировать"), this), actPaste(QStringLiteral("&Вставить"), this),
      actSelectAll(QStringLiteral("Выд&елить всё"), this), actFind(QStringLiteral("&Найти…"), this),
      actFindNext(QStringLiteral("Найти &далее"), this),
      actFindPrevious(QStringLiteral("Найти р&анее"), this),
      actReplace(QStringLiteral("&Заменить…"), this),
      actIndent(QStringLiteral("&Сдвинуть вправо"), this),
      actUnindent(QStringLiteral("Сдвинуть в&лево"), this),
      actComment(QStringLiteral("Зако&мментировать / раскомментировать"), this),
      actRun(QStringLiteral("&Выполнить"), this), actStop(QStringLiteral("&Стоп"), this),
      actStep(QStringLiteral("&Шаг"), this),
      actStepExpression(QStringLiteral("Шаг по в&ыражению"), this),
      actStepOver(QStringLiteral("Шаг &через"), this),
      actBreakpoint(QStringLiteral("&Точка останова"), this),
      actStepBack(QStringLiteral("Шаг на&зад"), this),
      actValueBack(QStringLiteral("&Назад по выражению"), this),
      actToStart(QStringLiteral("В н&ачало"), this), actToEnd(QStringLiteral("В &конец"), this),
      actMessageBoxes(QStringLiteral("Сообщения в &окнах"), this),
      actPanelOnly(QStringLiteral("Только в пане&ли"), this),
      actZoomIn(QStringLiteral("&Крупнее"), this), actZoomOut(QStringLiteral("&Мельче"), this),
      actZoomReset(QStringLiteral("&Обычный размер"), this),
      actPresentation(QStringLiteral("Крупно &для показа"), this),
      actOutput(QStringLiteral("Панель «&Вывод»"), this),
      actVariables(QStringLiteral("Панель «&Переменные»"), this),
      actLineCounts(QStringLiteral("&Счётчики строк"), this),
      actFont(QStringLiteral("&Шрифт редактора…"), this),
      actThemeLight(app::ThemeChoiceText(app::ThemeChoice::Light), this),
      actThemeDark(app::ThemeChoiceText(app::ThemeChoice::Dark), this),
      actThemeSystem(app::ThemeChoiceText(app::ThemeChoice::System), this),
      actHelp(QStringLiteral("&Справка по языку"), this),
      actAbout(QStringLiteral("&О программе"), this), menuFile(QStringLiteral("&Файл"), this),
      menuRecent(QStringLiteral("Неда&вние"), this), menuEdit(QStringLiteral("&Правка"), this),
      menuRun(QStringLiteral("&Выполнение"), this), menuView(QStringLiteral("В&ид"), this),
      menuTheme(QStringLiteral("&Тема"), this), menuHelp(QStringLiteral("&Справка"), this),
      menuExamples(QStringLiteral("&Примеры"), this), FindDialog1(Memo1, this),
      anchors_(client_.anchors), highlighter_(Memo1.document()), check_(Memo1, lblStatus),
      assist_(Memo1), file_(Memo1, OpenDialog1, SaveDialog1), autosave_(Memo1, file_),
      messagesGroup_(this), themeGroup_(this) {
    SetUpWindow();
    PlaceControls();
    ConnectHandlers();
    SetUpFileMenu();
    SetUpEditMenu();
    SetUpRunMenu();
    SetUpTimeline();
    SetUpMessages();
    SetUpViewMenu();
    SetUpThemes();
    SetUpHelpPane();
    SetUpHelpMenu();
    SetUpAccessibility();
    SetUpFocusRing();
    ConnectRun();
    ConnectFile();
    RestoreSettings();
    ShowRunState(RunController::State::Idle);
}

// The controller stops and waits for a run still going. The memo goes after the members that
// its signals reach, so they are cut first.
TForm1::~TForm1() {
    Memo1.viewport()->removeEventFilter(this);
    client_.removeEventFilter(this);
    disconnect(Memo1.document(), nullptr, this, nullptr);
    disconnect(&Memo1, nullptr, this, nullptr);
    Memo1.BreakpointPlace = nullptr;
    Memo1.BreakpointsChanged = nullptr;
    Memo1.FilesDropped = nullptr;
}

void TForm1::SetUpWindow() {
    setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button)); // clBtnFace
    setPalette(colours);
    client_.setAutoFillBackground(true);
    client_.setMinimumSize(kSmallestClient);
    setCentralWidget(&client_);
    setAcceptDrops(true);
    menuBar()->addMenu(&menuFile);
    menuBar()->addMenu(&menuEdit);
    menuBar()->addMenu(&menuRun);
    menuBar()->addMenu(&menuView);
    menuBar()->addMenu(&menuHelp);
    for (QMenu* menu : {&menuFile, &menuRecent, &menuEdit, &menuRun, &menuView, &menuTheme,
                        &menuHelp, &menuExamples})
        menu->setToolTipsVisible(true);
    OpenInNewWindow = [](const QString& fileName) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {fileName});
    };
}

// The form description's controls, then ours: Stop and Step follow the buttons in their row,
// the status line lies between the memo and the buttons, the output panel (hidden until the
// first run) under the memo, the variables panel (hidden at first) beside them.
void TForm1::PlaceControls() {
    using namespace vcl;
    auto* pane = new QVBoxLayout(&editorPane_); // owned by the pane
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(&Memo1, 1);
    pane->addWidget(&TimelineBar);
    TimelineBar.hide();
    pane->addWidget(&lblCopyNote);
    lblCopyNote.setWordWrap(true);
    lblCopyNote.hide();
    editorArea_.addWidget(&editorPane_);
    editorArea_.addWidget(&Output);
    editorArea_.setChildrenCollapsible(false);
    editorArea_.setStretchFactor(0, 1); // a resize goes to the memo: the panel keeps its height
    Output.hide();
    anchors_.Place(editorArea_, kEditorRect, akLeft | akTop | akRight | akBottom);
    anchors_.Place(btnRun, {8, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnOpen, {112, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnSave, {216, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnStop, {320, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnStep, {424, 321, 66, 25}, akLeft | akBottom);
    anchors_.Place(lblStatus, kStatusRect, akLeft | akRight | akBottom);
    anchors_.Place(Variables, kPanelRect, akTop | akRight | akBottom);
    Variables.hide();
    setTabOrder(&Memo1, &TimelineBar.Slider());
    setTabOrder(&TimelineBar.Slider(), &btnRun);
    setTabOrder(&btnRun, &btnOpen);
    setTabOrder(&btnOpen, &btnSave);
    setTabOrder(&btnSave, &btnStop);
    setTabOrder(&btnStop, &btnStep);
    Memo1.setFocus();
}

void TForm1::ConnectHandlers() {
    auto handle = [this](vcl::TBitBtn& button, void (TForm1::*handler)(QObject*)) {
        connect(&button, &QPushButton::clicked, this, [this, &button, handler] {
            vcl::Application->Guarded([&] { (this->*handler)(&button); });
        });
    };
    handle(btnRun, &TForm1::btnRunClick);
    handle(btnOpen, &TForm1::btnOpenClick);
    handle(btnSave, &TForm1::btnSaveClick);
    handle(btnStop, &TForm1::btnStopClick);
    // An edit ends what the last run left on show, and its recording: the text it was of is
    // gone.
    connect(Memo1.document(), &QTextDocument::contentsChanged, this, [this] {
        if (Running()) return;
        Variables.Clear();
        run_.DropRecording();
    });
    // After the check's own text (it is connected first), the fault's.
    connect(&Memo1, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!Memo1.isReadOnly()) ShowFaultText();
    });
    Memo1.viewport()->installEventFilter(this); // after the check's: it is asked first
    client_.installEventFilter(this);           // the variables' width follows the window's
    Memo1.BreakpointPlace = [this](int line) {
        const app::BreakpointPlace place = app::PlaceBreakpoint(Memo1, check_.Current(), line);
        if (!place.note.isEmpty()) lblStatus.setText(place.note);
        return place.line;
    };
    Memo1.BreakpointsChanged = [this] { run_.SetBreakpoints(Memo1.Breakpoints()); };
    Output.LineClicked = [this](int32_t position) { PutCursor(position); };
    Output.RunLineClicked = [this](std::optional<uint64_t> message) {
        if (!run_.Recorded()) return false;
        message ? run_.ShowMessageStep(*message) : run_.ShowFault();
        Memo1.setFocus(); // on the step's mark
        return true;
    };
    Variables.HistoryAsked = [this](const app::VariableRow& variable) { OpenHistory(variable); };
}

void TForm1::SetUpFocusRing() {
    const std::pair<QKeySequence, bool> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false},
    };
    for (const auto& [key, forward] : keys) {
        auto* shortcut = new QShortcut(key, this); // owned by the window
        connect(shortcut, &QShortcut::activated, this, [this, f = forward] { MoveFocus(f); });
    }
}

void TForm1::MoveFocus(bool forward) {
    QWidget* const ring[] = {&Memo1,
                             &TimelineBar.Slider(),
                             &Output.View(),
                             &Variables,
                             &Help.SearchField(),
                             &Help.Contents(),
                             &Help.Browser(),
                             &btnRun,
                             &btnOpen,
                             &btnSave,
                             &btnStop,
                             &btnStep};
    constexpr int kParts = static_cast<int>(std::size(ring));
    int at = 0; // the part that has the focus, or holds what has it
    for (int i = 0; i < kParts; ++i)
        if (QWidget* focus = QApplication::focusWidget();
            focus && (focus == ring[i] || ring[i]->isAncestorOf(focus)))
            at = i;
    for (int step = 1; step < kParts; ++step) {
        QWidget* next = ring[((at + (forward ? step : -step)) % kParts + kParts) % kParts];
        if (next->isVisible() && next->isEnabled() && next->window() == this) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TForm1::AddCommands(QMenu& menu, const std::vector<Command>& commands) {
    for (const Command& command : commands) {
        if (!command.action) {
            menu.addSeparator();
            continue;
        }
        command.action->setShortcuts(command.keys);
        command.action->setShortcutContext(Qt::WindowShortcut);
        if (command.tip) command.action->setToolTip(QString::fromUtf8(command.tip));
        if (command.run)
            connect(command.action, &QAction::triggered, this,
                    [run = command.run] { vcl::Application->Guarded(run); });
        addAction(command.action); // its keys work wherever the focus is in the window
        menu.addAction(command.action);
    }
}

// What the run controller tells, shown as it comes.
void TForm1::ConnectRun() {
    connect(&run_, &RunController::StateChanged, this, &TForm1::ShowRunState);
    connect(&run_, &RunController::Started, this, &TForm1::ShowStart);
    connect(&run_, &RunController::Message, this,
            [this](const rtl::AnsiString& text, int32_t position, int32_t line) {
                Output.AddMessage(text, position, line);
            });
    connect(&run_, &RunController::Fault, this, &TForm1::ShowFault);
    connect(&run_, &RunController::Stopped, this, &TForm1::ShowStopped);
    connect(&run_, &RunController::Paused, this, &TForm1::ShowPause);
    connect(&run_, &RunController::Resumed, this, [this] {
        Memo1.ClearStep();
        lblStatus.clear();
        Output.ShowUpTo(std::nullopt);
    });
    connect(&run_, &RunController::StepShown, this, &TForm1::ShowStepShown);
    connect(&run_, &RunController::RecordingDropped, this, &TForm1::DropRecording);
    connect(&run_, &RunController::Progress, this,
            [this](uint64_t steps, qint64 ms) { lblStatus.setText(app::ProgressText(steps, ms)); });
    connect(&run_, &RunController::Finished, this, &TForm1::ShowEnd);
    connect(&run_, &RunController::CloseReady, this, [this] {
        closeReady_ = true;
        close();
        closeReady_ = false;
    });
}

// ---- running ----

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
    lastProgram_ = Memo1.Text(); // a character with no CP1251 byte: refused, nothing runs
    autosave_.CopyNow();         // a run that hangs the desktop loses nothing
    run_.Start(lastProgram_, paused, Memo1.Breakpoints());
}

void TForm1::ShowStart(const QDateTime& at) {
    Memo1.SetMarks(vcl::TMemo::MarkKind::Fault, {});
    Memo1.ClearStep();
    Variables.StartRun(run_.RunSpellings());
    lblStatus.clear();
    ShowOutput(true);
    Output.StartRun(at);
}

// The fault's line in the panel, its mark with the cursor on it, its text under the editor.
void TForm1::ShowFault(const app::FaultView& fault) {
    const QString text = app::LineText(fault.line, fault.text);
    Output.AddFault(fault.text, fault.position, fault.line, fault.explanation);
    Memo1.MarkFault(fault.position, fault.end, text);
    Memo1.setFocus();
    lblStatus.setText(text);
}

// A stop is no fault: a plain line in the panel, the cursor where the run stopped, no mark.
void TForm1::ShowStopped(const app::StopView& stop) {
    Output.AddStop(app::StoppedText(stop.line), stop.position, stop.line);
    PutCursor(stop.position);
}

// A paused run: its statement or the text of its value is marked, the value stands under the
// editor, and the variables beside it.
void TForm1::ShowPause(const app::PauseView& view) {
    waitingLine_ = view.kind == ruscript::PausePoint::Kind::Statement ? view.line : 0;
    ShowPlaceText(view);
    Memo1.MarkStep(view.start, view.end);
    if (!variablesHidden_) ShowVariables(true);
    Variables.Show(view.variables);
    ShowRecording();
}

void TForm1::ShowPlaceText(const app::PauseView& view) {
    if (view.kind == ruscript::PausePoint::Kind::Statement) {
        lblStatus.setText(app::LineText(view.line, QStringLiteral("следующий оператор")));
    } else {
        const auto span = lastProgram_.View().substr(static_cast<size_t>(view.start - 1),
                                                     static_cast<size_t>(view.end - view.start));
        lblStatus.setText(app::PanelLine(rtl::AnsiString(span), app::kLongestStatusText) +
                          QStringLiteral(" → ") + view.value);
    }
}

void TForm1::ShowEnd(const app::RunEnd& end) {
    Memo1.ClearStep();
    lblStatus.clear();
    ShowFaultText();
    if (end.result) Output.AddResult(*end.result);
    Variables.Show(end.variables); // kept until the next run or edit
    waitingLine_ = 0;
    ShowRecording();
}

// What can be done in each state: while a run goes on only Stop; while it is paused also the
// steps and Run (to go on); the text stays as the run reads it until the run ends.
void TForm1::ShowRunState(RunController::State state) {
    const bool idle = state == RunController::State::Idle;
    const bool paused = state == RunController::State::Paused;
    for (QWidget* button : {static_cast<QWidget*>(&btnOpen), static_cast<QWidget*>(&btnSave)})
        button->setEnabled(idle);
    btnRun.setEnabled(idle || paused);
    btnStop.setEnabled(!idle);
    actRun.setEnabled(idle || paused);
    actStop.setEnabled(!idle);
    for (QAction* action : {&actStep, &actStepExpression, &actStepOver})
        action->setEnabled(idle || paused);
    for (QAction* action : {&actNew, &actOpen, &actSave, &actSaveAs, &actPrint, &actExportPdf,
                            &actReplace, &actIndent, &actUnindent, &actComment, &actPaste})
        action->setEnabled(idle);
    menuRecent.setEnabled(idle);
    actUndo.setEnabled(idle && Memo1.document()->isUndoAvailable());
    actRedo.setEnabled(idle && Memo1.document()->isRedoAvailable());
    actCut.setEnabled(idle && Memo1.textCursor().hasSelection());
    FindDialog1.btnReplace.setEnabled(idle);
    FindDialog1.btnReplaceAll.setEnabled(idle);
    Memo1.setReadOnly(!idle);
    // While the run goes on, or is being stopped for the window to close, it writes the
    // recording: the history lets go of it.
    if (history_ && !run_.Recorded()) history_->SetSource(nullptr);
    EnableGoingBack();
}

void TForm1::ShowVariables(bool shown) {
    Variables.setVisible(shown);
    actVariables.setChecked(shown);
    PlacePanels();
}

// The editor, beside the variables when they show, over the line under them, which is as high
// as its font needs (a zoomed one too): the editor and the variables give it the room. The
// variables take a third of the room in a large window, and widen with their font, up to half
// of it.
void TForm1::PlacePanels() {
    const int growth = std::max(0, lblStatus.fontMetrics().height() + 2 - kStatusRect.height());
    const int room = kEditorRect.width() + std::max(0, client_.width() - kDesignClient.width());
    const int wide = kPanelRect.width() * Variables.font().pointSize() / font().pointSize();
    const int width = std::clamp(std::max(wide, room / 3), kPanelRect.width(), room / 2);
    QRect editor = kEditorRect.adjusted(0, 0, 0, -growth);
    if (Variables.isVisibleTo(&client_)) editor.setWidth(kEditorRect.width() - width - 6);
    anchors_.Move(editorArea_, editor);
    anchors_.Move(Variables, QRect(kPanelRect.right() + 1 - width, kPanelRect.top(), width,
                                   kPanelRect.height() - growth));
    anchors_.Move(lblStatus, kStatusRect.adjusted(0, -growth, 0, 0));
    client_.setMinimumSize(kSmallestClient + QSize(0, growth));
    anchors_.Apply(client_.size());
}

// The panel opens under the memo, a third of their height, at the first run or when asked
// for; then it keeps the height the user gives it.
void TForm1::ShowOutput(bool shown) {
    actOutput.setChecked(shown);
    if (shown == Output.isVisibleTo(&client_)) return;
    Output.setVisible(shown);
    if (!shown) return;
    const QList<int> sizes = editorArea_.sizes();
    if (sizes.size() == 2 && sizes[1] > 0) return; // the height it had
    const int height = editorArea_.height();
    editorArea_.setSizes({height - height / 3, height / 3});
}

void TForm1::ShowFaultText() {
    const QString text = Memo1.FaultTextAt(Memo1.textCursor().position());
    if (!text.isEmpty()) lblStatus.setText(text);
}

void TForm1::PutCursor(int32_t position) {
    QTextCursor cursor = Memo1.textCursor();
    cursor.setPosition(Memo1.IndexOf(position));
    Memo1.setTextCursor(cursor);
    Memo1.ensureCursorVisible();
    Memo1.setFocus();
}

// ---- the window's own events ----

// Asks first, while a run goes on; only then is the run stopped, and its end closes the
// window without asking again.
void TForm1::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (closeReady_) {
        SaveSettings();
        return event->accept();
    }
    if (run_.Current() == RunController::State::Closing || run_.Asking()) return; // on its way
    if (!MayDropText()) return;         // a paused run stays paused
    if (Running()) return run_.Close(); // nothing more to do but wait for the stop
    SaveSettings();
    event->accept();
}

// The fault's mark has its text as its tooltip; elsewhere the check's marks have theirs.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &client_ && event->type() == QEvent::Resize && Variables.isVisibleTo(&client_))
        PlacePanels();
    if (watched == Memo1.viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = Memo1.FaultTextAt(Memo1.cursorForPosition(help->pos()).position());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, Memo1.viewport());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
