#include "app/Main.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QSettings>
#include <QToolTip>
#include <functional>

#include "app/BreakpointPlace.h"
#include "app/Pictures.h"
#include "app/QtText.h"
#include "app/RunTexts.h"

TForm1* Form1 = nullptr;

using app::RunController;
using app::ToQt;
using ruscript::StepCommand;

namespace {

const QSize kDesignClient(497, 357);
const QRect kEditorRect(8, 8, 482, 298); // the memo's, with the output panel under it
const QRect kPanelRect(280, 8, 210, 298);
const char* const kMessageBoxesKey = "run/messageBoxes";

} // namespace

TForm1::TForm1(QWidget* Owner)
    : QWidget(Owner), editorArea_(Qt::Vertical, this), Memo1(&editorArea_),
      btnRun(QStringLiteral("Выполнить"), app::kRunPicture, this),
      btnOpen(QStringLiteral("Открыть"), app::kOpenPicture, this),
      btnSave(QStringLiteral("Сохранить"), app::kSavePicture, this),
      btnStop(QStringLiteral("Стоп"), app::kStopPicture, this), btnStep(this), lblStatus(this),
      Output(&editorArea_), Variables(this), actStep(QStringLiteral("Шаг"), this),
      actStepExpression(QStringLiteral("Шаг по выражению"), this),
      actStepOver(QStringLiteral("Шаг через"), this),
      actBreakpoint(QStringLiteral("Точка останова"), this),
      actVariables(QStringLiteral("Переменные"), this),
      actMessageBoxes(QStringLiteral("Сообщения в окнах"), this),
      actPanelOnly(QStringLiteral("Только в панели"), this),
      actFind(QStringLiteral("Найти…"), this), actFindNext(QStringLiteral("Найти далее"), this),
      actFindPrevious(QStringLiteral("Найти ранее"), this),
      actReplace(QStringLiteral("Заменить…"), this), actZoomIn(QStringLiteral("Крупнее"), this),
      actZoomOut(QStringLiteral("Мельче"), this),
      actZoomReset(QStringLiteral("Обычный размер"), this),
      actIndent(QStringLiteral("Сдвинуть вправо"), this),
      actUnindent(QStringLiteral("Сдвинуть влево"), this),
      actComment(QStringLiteral("Закомментировать / раскомментировать"), this),
      FindDialog1(Memo1, this), anchors_(kDesignClient), highlighter_(Memo1.document()),
      check_(Memo1, lblStatus), assist_(Memo1), file_(Memo1, OpenDialog1, SaveDialog1),
      messagesGroup_(this) {
    SetUpWindow();
    PlaceControls();
    ConnectHandlers();
    SetUpKeys();
    SetUpStepping();
    SetUpMessages();
    SetUpEditing();
    ConnectRun();
    ShowRunState(RunController::State::Idle);
}

// The controller stops and waits for a run still going. The memo goes after the members that
// its signals reach, so they are cut first.
TForm1::~TForm1() {
    Memo1.viewport()->removeEventFilter(this);
    disconnect(Memo1.document(), nullptr, this, nullptr);
    disconnect(&Memo1, nullptr, this, nullptr);
    Memo1.BreakpointPlace = nullptr;
    Memo1.BreakpointsChanged = nullptr;
}

void TForm1::SetUpWindow() {
    setWindowTitle(vcl::kTitle);
    setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button)); // clBtnFace
    setPalette(colours);
    setAutoFillBackground(true);
    move(160, 111);
    resize(kDesignClient);
}

// The form description's controls, then ours: Stop and Step follow the buttons in their row,
// the status line lies between the memo and the buttons, the output panel (hidden until the
// first run) under the memo, the variables panel (hidden at first) beside them.
void TForm1::PlaceControls() {
    using namespace vcl;
    editorArea_.addWidget(&Memo1);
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
    anchors_.Place(lblStatus, {8, 306, 482, 15}, akLeft | akRight | akBottom);
    anchors_.Place(Variables, kPanelRect, akTop | akRight | akBottom);
    Variables.hide();
    setTabOrder(&Memo1, &btnRun);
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
    // An edit ends what the last run left on show.
    connect(Memo1.document(), &QTextDocument::contentsChanged, this, [this] {
        if (!Running()) Variables.Clear();
    });
    // After the check's own text (it is connected first), the fault's.
    connect(&Memo1, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!Memo1.isReadOnly()) ShowFaultText();
    });
    Memo1.viewport()->installEventFilter(this); // after the check's: it is asked first
    Memo1.BreakpointPlace = [this](int line) {
        const app::BreakpointPlace place = app::PlaceBreakpoint(Memo1, check_.Current(), line);
        if (!place.note.isEmpty()) lblStatus.setText(place.note);
        return place.line;
    };
    Memo1.BreakpointsChanged = [this] { run_.SetBreakpoints(Memo1.Breakpoints()); };
    Output.LineClicked = [this](int32_t position) { PutCursor(position); };
}

void TForm1::SetUpKeys() {
    btnRun.setShortcut(Qt::Key_F5);
    btnOpen.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    btnSave.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    btnStop.setShortcut(Qt::Key_Escape);
    btnRun.setToolTip(QStringLiteral("Выполнить программу или продолжить до точки останова (F5)"));
    btnOpen.setToolTip(QStringLiteral("Открыть файл (Ctrl+O)"));
    btnSave.setToolTip(QStringLiteral("Сохранить в файл (Ctrl+S)"));
    btnStop.setToolTip(QStringLiteral("Остановить выполнение (Esc)"));
}

// "Шаг" and its menu; every command also has its key, wherever the focus is in the window.
void TForm1::SetUpStepping() {
    struct Command {
        QAction& action;
        QKeySequence key;
        const char* tip;
    } commands[] = {
        {actStep, Qt::Key_F7, "Выполнить следующий оператор (F7)"},
        {actStepExpression, QKeySequence(Qt::SHIFT | Qt::Key_F7),
         "Выполнить следующую операцию выражения (Shift+F7)"},
        {actStepOver, Qt::Key_F8, "Выполнить текущий оператор целиком (F8)"},
        {actBreakpoint, Qt::Key_F9, "Поставить или снять точку останова на строке (F9)"},
        {actVariables, QKeySequence(), "Показать или скрыть переменные"},
    };
    for (const Command& command : commands) {
        command.action.setShortcut(command.key);
        command.action.setShortcutContext(Qt::WindowShortcut);
        command.action.setToolTip(QString::fromUtf8(command.tip));
        addAction(&command.action);
    }
    actVariables.setCheckable(true);
    auto step = [this](StepCommand command) {
        return [this, command] { vcl::Application->Guarded([&] { StepClick(command); }); };
    };
    connect(&actStep, &QAction::triggered, this, step(StepCommand::NextStatement));
    connect(&actStepExpression, &QAction::triggered, this, step(StepCommand::NextOperation));
    connect(&actStepOver, &QAction::triggered, this, step(StepCommand::StepOver));
    connect(&actBreakpoint, &QAction::triggered, this,
            [this] { Memo1.ToggleBreakpoint(Memo1.textCursor().blockNumber() + 1); });
    connect(&actVariables, &QAction::toggled, this, [this](bool shown) {
        variablesHidden_ = !shown;
        ShowVariables(shown);
    });
    stepMenu_.addActions({&actStepExpression, &actStepOver});
    stepMenu_.addSeparator();
    stepMenu_.addActions({&actBreakpoint, &actVariables});
    stepMenu_.setToolTipsVisible(true);
    btnStep.setDefaultAction(&actStep);
    btnStep.setMenu(&stepMenu_);
    btnStep.setPopupMode(QToolButton::MenuButtonPopup);
    btnStep.setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Whether "СООБЩИТЬ" shows a box or only its line in the output panel: in the "Шаг" menu,
// kept between starts.
void TForm1::SetUpMessages() {
    actMessageBoxes.setToolTip(QStringLiteral("Каждое сообщение и результат — в окне"));
    actPanelOnly.setToolTip(
        QStringLiteral("Сообщения и результат — только в панели «Вывод», без окон"));
    for (QAction* action : {&actMessageBoxes, &actPanelOnly}) {
        action->setCheckable(true);
        messagesGroup_.addAction(action);
    }
    const bool boxes = QSettings().value(kMessageBoxesKey, true).toBool();
    (boxes ? actMessageBoxes : actPanelOnly).setChecked(true);
    run_.SetMessageBoxes(boxes);
    connect(&actMessageBoxes, &QAction::toggled, this, [this](bool boxes) {
        run_.SetMessageBoxes(boxes);
        QSettings().setValue(kMessageBoxesKey, boxes);
    });
    stepMenu_.addSeparator();
    stepMenu_.addActions({&actMessageBoxes, &actPanelOnly});
}

// Find and replace, zoom, and the editing of selected lines: keys, and the memo's menu.
void TForm1::SetUpEditing() {
    struct Command {
        QAction& action;
        QList<QKeySequence> keys;
        std::function<void()> run;
    } commands[] = {
        {actFind, {QKeySequence(Qt::CTRL | Qt::Key_F)}, [this] { FindDialog1.Open(false); }},
        {actFindNext, {Qt::Key_F3}, [this] { FindDialog1.Find(false); }},
        {actFindPrevious,
         {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
         [this] { FindDialog1.Find(true); }},
        {actReplace, {QKeySequence(Qt::CTRL | Qt::Key_H)}, [this] { FindDialog1.Open(true); }},
        {actZoomIn,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         [this] { Memo1.Zoom(Memo1.ZoomSteps() + 1); }},
        {actZoomOut,
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         [this] { Memo1.Zoom(Memo1.ZoomSteps() - 1); }},
        {actZoomReset, {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { Memo1.Zoom(0); }},
        {actIndent, {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)}, [this] { assist_.Indent(); }},
        {actUnindent,
         {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
         [this] { assist_.Unindent(); }},
        {actComment, {QKeySequence(Qt::CTRL | Qt::Key_Slash)}, [this] { assist_.ToggleComment(); }},
    };
    for (Command& command : commands) {
        command.action.setShortcuts(command.keys);
        command.action.setShortcutContext(Qt::WindowShortcut);
        connect(&command.action, &QAction::triggered, this,
                [run = command.run] { vcl::Application->Guarded(run); });
        addAction(&command.action);
        Memo1.MenuActions.append(&command.action);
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
    connect(&run_, &RunController::Paused, this, &TForm1::ShowPause);
    connect(&run_, &RunController::Resumed, this, [this] {
        Memo1.ClearStep();
        lblStatus.clear();
    });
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
    if (Paused()) return run_.Go(StepCommand::Continue);
    StartRun(false);
}

void TForm1::StepClick(StepCommand command) {
    if (Paused()) return run_.Go(command);
    if (!Running()) StartRun(true); // a first step starts the run paused at its first statement
}

void TForm1::btnStopClick(QObject*) {
    run_.Stop(); // paused, "Выполнение прервано" where it paused
}

void TForm1::StartRun(bool paused) {
    if (Running()) return;
    lastProgram_ = Memo1.Text(); // a character with no CP1251 byte: refused, nothing runs
    run_.Start(lastProgram_, paused, Memo1.Breakpoints());
}

void TForm1::ShowStart(const QDateTime& at) {
    Memo1.SetMarks(vcl::TMemo::MarkKind::Fault, {});
    Memo1.ClearStep();
    Variables.StartRun();
    lblStatus.clear();
    ShowOutput();
    Output.StartRun(at);
}

// The fault's line in the panel, its mark with the cursor on it, its text under the editor.
void TForm1::ShowFault(const app::FaultView& fault) {
    const QString text = app::LineText(fault.line, fault.text);
    Output.AddFault(fault.text, fault.position, fault.line);
    Memo1.MarkFault(fault.position, fault.end, text);
    Memo1.setFocus();
    lblStatus.setText(text);
}

// A paused run: its statement or the text of its value is marked, the value stands under the
// editor, and the variables beside it.
void TForm1::ShowPause(const app::PauseView& view) {
    if (view.kind == ruscript::PausePoint::Kind::Statement) {
        lblStatus.setText(app::LineText(view.line, QStringLiteral("следующий оператор")));
    } else {
        const auto span = lastProgram_.View().substr(static_cast<size_t>(view.start - 1),
                                                     static_cast<size_t>(view.end - view.start));
        lblStatus.setText(app::PanelLine(rtl::AnsiString(span), app::kLongestStatusText) +
                          QStringLiteral(" → ") + view.value);
    }
    Memo1.MarkStep(view.start, view.end);
    if (!variablesHidden_) ShowVariables(true);
    Variables.Show(view.variables);
}

void TForm1::ShowEnd(const app::RunEnd& end) {
    Memo1.ClearStep();
    lblStatus.clear();
    ShowFaultText();
    if (end.result) Output.AddResult(*end.result);
    Variables.Show(end.variables); // kept until the next run or edit
}

// What can be done in each state: while a run goes on only Stop; while it is paused also the
// steps and Run (to go on); the text stays as the run reads it until the run ends.
void TForm1::ShowRunState(RunController::State state) {
    const bool idle = state == RunController::State::Idle;
    const bool paused = state == RunController::State::Paused;
    btnRun.setEnabled(idle || paused);
    btnOpen.setEnabled(idle);
    btnSave.setEnabled(idle);
    btnStop.setEnabled(!idle);
    for (QAction* action : {&actStep, &actStepExpression, &actStepOver})
        action->setEnabled(idle || paused);
    for (QAction* action : {&actReplace, &actIndent, &actUnindent, &actComment})
        action->setEnabled(idle);
    FindDialog1.btnReplace.setEnabled(idle);
    FindDialog1.btnReplaceAll.setEnabled(idle);
    Memo1.setReadOnly(!idle);
}

void TForm1::ShowVariables(bool shown) {
    Variables.setVisible(shown);
    actVariables.setChecked(shown);
    QRect editor = kEditorRect;
    if (shown) editor.setWidth(kEditorRect.width() - kPanelRect.width() - 6);
    anchors_.Move(editorArea_, editor);
    anchors_.Apply(size());
}

// At the first run the panel opens under the memo, a third of their height; then it keeps
// the height the user gives it.
void TForm1::ShowOutput() {
    if (Output.isVisible()) return;
    Output.show();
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

// ---- files ----

void TForm1::btnOpenClick(QObject*) {
    if (MayDropText()) file_.Open(this);
}

void TForm1::btnSaveClick(QObject*) {
    file_.Save(this);
}

// The question is the window's own: what a run says meanwhile waits for its answer.
bool TForm1::MayDropText() {
    RunController::Question question(run_);
    return file_.MayDropText(this);
}

// ---- the window's own events ----

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    anchors_.Apply(size());
}

// Asks first, while a run goes on; only then is the run stopped, and its end closes the
// window without asking again.
void TForm1::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (closeReady_) return event->accept();
    if (run_.Current() == RunController::State::Closing || run_.Asking()) return; // on its way
    if (!MayDropText()) return; // a paused run stays paused
    if (!Running()) return event->accept();
    run_.Close(); // nothing more to do but wait for the stop
}

// The fault's mark has its text as its tooltip; elsewhere the check's marks have theirs.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1.viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = Memo1.FaultTextAt(Memo1.cursorForPosition(help->pos()).position());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, Memo1.viewport());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
