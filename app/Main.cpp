#include "app/Main.h"

#include <QCloseEvent>
#include <QTimer>
#include <functional>

#include "app/Pictures.h"
#include "app/QtText.h"
#include "interpreter/Lexer.h"
#include "interpreter/Run.h"
#include "interpreter/Stepping.h"
#include "rtl/CodePage.h"

TForm1* Form1 = nullptr;

using app::ToQt;

namespace {

const QSize kDesignClient(497, 357);
const QRect kMemoRect(8, 8, 482, 298);
const QRect kPanelRect(300, 8, 190, 298);

// How many characters of the token at `position` to select: none at a blank or the end, one
// at a character that begins no token.
int32_t TokenLengthAt(std::string_view source, int32_t position) {
    if (position < 1 || position > static_cast<int32_t>(source.size())) return 0;
    if (ruscript::IsSpace(source[static_cast<size_t>(position - 1)])) return 0;
    const ruscript::Scan scan = ruscript::ScanAt(source, position);
    if (scan.Fault == ruscript::ErrorCode::UnexpectedChar) return 1;
    return scan.End - scan.Start;
}

} // namespace

// One run: its host and the run itself, which ends before the host goes.
struct RunSession {
    explicit RunSession(TForm1& form) : host(form) {}
    app::WindowHost host;
    std::unique_ptr<ruscript::BackgroundRun> run;
};

TForm1::TForm1(QWidget* Owner)
    : QWidget(Owner), Memo1(this), btnRun(QStringLiteral("Выполнить"), app::kRunPicture, this),
      btnOpen(QStringLiteral("Открыть"), app::kOpenPicture, this),
      btnSave(QStringLiteral("Сохранить"), app::kSavePicture, this),
      btnStop(QStringLiteral("Стоп"), app::kStopPicture, this), btnStep(this), lblStatus(this),
      Variables(this), actStep(QStringLiteral("Шаг"), this),
      actStepExpression(QStringLiteral("Шаг по выражению"), this),
      actStepOver(QStringLiteral("Шаг через"), this),
      actBreakpoint(QStringLiteral("Точка останова"), this),
      actVariables(QStringLiteral("Переменные"), this), actFind(QStringLiteral("Найти…"), this),
      actFindNext(QStringLiteral("Найти далее"), this),
      actFindPrevious(QStringLiteral("Найти ранее"), this),
      actReplace(QStringLiteral("Заменить…"), this), actZoomIn(QStringLiteral("Крупнее"), this),
      actZoomOut(QStringLiteral("Мельче"), this),
      actZoomReset(QStringLiteral("Обычный размер"), this),
      actIndent(QStringLiteral("Сдвинуть вправо"), this),
      actUnindent(QStringLiteral("Сдвинуть влево"), this),
      actComment(QStringLiteral("Закомментировать / раскомментировать"), this),
      FindDialog1(Memo1, this), anchors_(kDesignClient), highlighter_(Memo1.document()),
      check_(Memo1, lblStatus), assist_(Memo1) {
    SetUpWindow();
    PlaceControls();
    ConnectHandlers();
    SetUpKeys();
    SetUpStepping();
    SetUpEditing();
    SetRunState(RunState::Idle);
}

TForm1::~TForm1() {
    StopAndWait();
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
// the status line lies between the memo and the buttons, the variables panel (hidden at
// first) beside the memo.
void TForm1::PlaceControls() {
    using namespace vcl;
    anchors_.Place(Memo1, kMemoRect, akLeft | akTop | akRight | akBottom);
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
    using ruscript::StepCommand;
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

// ---- running ----

void TForm1::btnRunClick(QObject*) {
    if (Paused()) return GoOn(ruscript::StepCommand::Continue);
    StartRun(false);
}

void TForm1::StepClick(ruscript::StepCommand command) {
    if (Paused()) return GoOn(command);
    if (!Running()) StartRun(true); // a first step starts the run paused at its first statement
}

void TForm1::btnStopClick(QObject*) {
    if (!run_) return;
    run_->host.StopRequested.store(true);
    if (Paused()) GoOn(ruscript::StepCommand::Stop); // "Выполнение прервано" where it paused
}

void TForm1::GoOn(ruscript::StepCommand command) {
    Memo1.ClearStep();
    lblStatus.clear();
    SetRunState(RunState::Running);
    run_->host.Go(command);
}

void TForm1::StartRun(bool paused) {
    lastProgram_ = Memo1.Text(); // a character with no CP1251 byte: refused, nothing runs
    Memo1.SetMarks(vcl::TMemo::MarkKind::Fault, {});
    Memo1.ClearStep();
    Variables.Clear();
    lblStatus.clear();
    ruscript::RunLimits limits;
    limits.StartPaused = paused;
    limits.Breakpoints = Memo1.Breakpoints();
    run_ = std::make_unique<RunSession>(*this);
    run_->run = std::make_unique<ruscript::BackgroundRun>(lastProgram_, run_->host, limits);
    SetRunState(RunState::Running);
}

bool TForm1::ShowRunMessage(app::WindowHost& host, const rtl::AnsiString& text) {
    if (asking_) return false;
    if (runState_ == RunState::Closing) return true;
    vcl::BoxAnswer answer = vcl::ShowBox({vcl::BoxKind::Message, ToQt(text), true});
    if (answer == vcl::BoxAnswer::Stop) host.StopRequested.store(true);
    return true;
}

// A fault while the first token is read goes to the standard error display, as an error that
// left the run; any other is the run's own box.
bool TForm1::ShowRunFault(const ruscript::RunFault& fault) {
    if (asking_) return false;
    if (runState_ == RunState::Closing) return true;
    vcl::ShowBox({fault.FirstToken ? vcl::BoxKind::Error : vcl::BoxKind::Message,
                  ToQt(fault.Message()), false});
    return true;
}

// A paused run: its statement (to the end of the line) or the text of its value is marked,
// the value stands under the editor, and the variables beside it.
void TForm1::ShowPause(const app::PauseView& view) {
    if (runState_ != RunState::Running) return;
    SetRunState(RunState::Paused);
    const std::string_view text = lastProgram_.View();
    int32_t end = view.end;
    if (view.kind == ruscript::PausePoint::Kind::Statement) {
        end = view.start + static_cast<int32_t>(ruscript::StatementLine(text, view.start).size());
        lblStatus.setText(QStringLiteral("Строка %1: следующий оператор").arg(view.line));
    } else {
        const auto span = text.substr(static_cast<size_t>(view.start - 1),
                                      static_cast<size_t>(view.end - view.start));
        lblStatus.setText(ToQt(rtl::AnsiString(span)) + QStringLiteral(" → ") + view.value);
    }
    Memo1.MarkStep(view.start, end);
    if (!variablesHidden_) ShowVariables(true);
    Variables.Show(view.variables);
}

void TForm1::FinishRun() {
    if (!run_) return;
    if (asking_) { // the window's question first; the run's end is shown after it
        QTimer::singleShot(50, this,
                           [this] { vcl::Application->Guarded([this] { FinishRun(); }); });
        return;
    }
    std::unique_ptr<RunSession> session = std::move(run_);
    Memo1.ClearStep();
    lblStatus.clear();
    if (runState_ == RunState::Closing) { // the question was answered before the stop
        close();
        return;
    }
    SetRunState(RunState::Idle);
    ruscript::RunOutcome outcome = session->run->Wait(); // a fault of ours: the error box
    Variables.Show(app::RowsOf(outcome.Vars));           // kept until the next run or edit
    if (outcome.Fault) ShowFaultPlace(outcome.Fault->Position);
    if (outcome.Result)
        vcl::ShowBox({vcl::BoxKind::Message,
                      QStringLiteral("Результат = ") + ToQt(rtl::VarToStr(*outcome.Result)),
                      false});
}

void TForm1::ShowFaultPlace(int32_t position) {
    Memo1.MarkFault(position, TokenLengthAt(lastProgram_.View(), position));
    Memo1.setFocus();
}

// What can be done in each state: while a run goes on only Stop; while it is paused also the
// steps and Run (to go on); the text stays as the run reads it until the run ends.
void TForm1::SetRunState(RunState state) {
    runState_ = state;
    const bool idle = state == RunState::Idle, paused = state == RunState::Paused;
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
    QRect memo = kMemoRect;
    if (shown) memo.setWidth(kMemoRect.width() - kPanelRect.width() - 6);
    anchors_.Move(Memo1, memo);
    anchors_.Apply(size());
}

// The window goes away: the run is stopped, shows nothing more, and is waited for.
void TForm1::StopAndWait() {
    if (!run_) return;
    runState_ = RunState::Closing;
    run_->host.StopRequested.store(true);
    run_->host.Release();
    run_.reset();
}

// ---- files ----

void TForm1::btnOpenClick(QObject*) {
    if (!MayDropText() || !OpenDialog1.Execute(this)) return;
    Memo1.LoadFromFile(OpenDialog1.FileName);
    SaveDialog1.FileName = OpenDialog1.FileName;
    Memo1.document()->setModified(false);
}

void TForm1::btnSaveClick(QObject*) {
    SaveFlow();
}

bool TForm1::SaveFlow() {
    if (!SaveDialog1.Execute(this)) return false;
    Memo1.SaveToFile(SaveDialog1.FileName);
    Memo1.document()->setModified(false);
    return true;
}

// Whether the memo's text may be replaced or dropped: unsaved changes are not lost to one
// click. "Да" saves first, and a save that is cancelled or fails keeps the text.
bool TForm1::MayDropText() {
    if (!Memo1.document()->isModified()) return true;
    asking_ = true;
    const vcl::BoxAnswer answer =
        vcl::ShowBox({vcl::BoxKind::Question, QStringLiteral("Сохранить изменения?"), false});
    asking_ = false;
    switch (answer) {
    case vcl::BoxAnswer::No: return true;
    case vcl::BoxAnswer::Yes: {
        bool saved = false;
        vcl::Application->Guarded([&] { saved = SaveFlow(); });
        return saved;
    }
    default: return false;
    }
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
    if (runState_ == RunState::Closing) {
        if (run_) return; // still stopping
        SetRunState(RunState::Idle);
        event->accept();
        return;
    }
    if (!MayDropText()) return; // a paused run stays paused
    if (!run_) {
        event->accept();
        return;
    }
    SetRunState(RunState::Closing); // nothing more to do but wait for the stop
    run_->host.StopRequested.store(true);
    run_->host.Go(ruscript::StepCommand::Stop); // a paused run goes on to its stop
}
