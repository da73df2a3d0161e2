#include "app/window/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>

#include "app/editor/BreakpointPlace.h"
#include "app/look/Pictures.h"

TForm1* Form1 = nullptr;

using app::RunController;

namespace {

// The form as designed: the memo 8 from the client area's left and top and 7 from its right,
// the line under it 15 high at the form's font, then the row of buttons, 93 × 25 with 11
// between them ("Шаг" 66 wide), 11 from the bottom.
const QMargins kMargins(8, 8, 7, 11);
constexpr int kStatusHeight = 15, kButtonGap = 11;
const QSize kButton(93, 25), kStepButton(66, 25);
// The panels' smallest height, a few lines of the memo: the client area 200 high at the least.
constexpr int kSmallestPanels = 141;
// The variables beside the editor, 6 apart from it: at least as wide as designed.
constexpr int kVariablesWidth = 210, kVariablesGap = 6;
// The form's font, in points, before any zoom.
constexpr int kFormPoints = 8;

} // namespace

TForm1::TForm1(QWidget* Owner)
    : QMainWindow(Owner), panels_(&client_), editorArea_(Qt::Vertical, &panels_),
      editorPane_(&editorArea_), Memo1(&editorPane_), TimelineBar(&editorPane_),
      btnRun(QStringLiteral("Выполнить"), app::kRunPicture, &client_),
      btnOpen(QStringLiteral("Открыть"), app::kOpenPicture, &client_),
      btnSave(QStringLiteral("Сохранить"), app::kSavePicture, &client_),
      btnStop(QStringLiteral("Стоп"), app::kStopPicture, &client_), btnStep(&client_),
      lblStatus(&client_), lblCopyNote(&editorPane_), Output(&editorArea_), Variables(&panels_),
      Evaluator(&editorPane_), HelpDock(*this), Help(HelpDock.Pane()), MainMenu1(*this),
      FindDialog1(Memo1, this), History(run_, *this), highlighter_(Memo1.document()),
      check_(Memo1, lblStatus), assist_(Memo1), file_(Memo1, OpenDialog1, SaveDialog1),
      autosave_(Memo1, file_) {
    SetUpWindow();
    PlaceControls();
    SetUpAccessibility();
    ConnectHandlers();
    ConnectCommands();
    MainMenu1.FollowEditor(Memo1);
    ConnectRun();
    ConnectFile();
    themes_ = std::make_unique<app::ThemeSwitch>(
        *this,
        app::ThemeSwitch::Choices{&MainMenu1.actThemeLight, &MainMenu1.actThemeDark,
                                  &MainMenu1.actThemeSystem},
        [this](const app::Theme& theme) { ApplyTheme(theme); });
    focusRing_ = std::make_unique<app::FocusRing>(
        *this,
        std::vector<QWidget*>{&Memo1, &TimelineBar.Slider(), &Output.View(), &Variables,
                              &Evaluator.Entry(), &Help.SearchField(), &Help.Contents(),
                              &Help.Browser(), &btnRun, &btnOpen, &btnSave, &btnStop, &btnStep});
    RestoreSettings();
    ShowRunState(RunController::State::Idle);
}

// The controller stops and waits for a run still going. The memo goes after the members that
// its signals reach, so they are cut first.
TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
    panels_.removeEventFilter(this);
    disconnect(Memo1.document(), nullptr, this, nullptr);
    disconnect(&Memo1, nullptr, this, nullptr);
    Memo1.BreakpointPlace = nullptr;
    Memo1.BreakpointsChanged = nullptr;
    Memo1.FilesDropped = nullptr;
}

QRect TForm1::FirstPlace(const QRect& room) {
    const QSize size(room.width() * 2 / 3, room.height() * 2 / 3);
    return QRect(room.topLeft() +
                     QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2),
                 size);
}

void TForm1::SetUpWindow() {
    setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(kFormPoints);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button)); // clBtnFace
    setPalette(colours);
    client_.setAutoFillBackground(true);
    setCentralWidget(&client_);
    setAcceptDrops(true);
    HelpDock.setAttribute(Qt::WA_WindowPropagation); // the window's font and colours, floating too
    for (QMenu* menu : {&MainMenu1.menuFile, &MainMenu1.menuEdit, &MainMenu1.menuRun,
                        &MainMenu1.menuView, &MainMenu1.menuHelp})
        menuBar()->addMenu(menu);
    OpenInNewWindow = [this](const QString& fileName) { OpenWindow(fileName); };
}

// The form description's controls, then ours: Stop and Step follow the buttons in their row,
// the status line lies between the memo and the buttons, the output panel (hidden until the
// first run) under the memo, the variables panel (hidden at first) beside them.
void TForm1::PlaceControls() {
    auto* pane = new QVBoxLayout(&editorPane_); // owned by the pane
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(0);
    pane->addWidget(&Memo1, 1);
    pane->addWidget(&TimelineBar);
    TimelineBar.hide();
    pane->addWidget(&lblCopyNote);
    lblCopyNote.setWordWrap(true);
    lblCopyNote.hide();
    pane->addWidget(&Evaluator);
    Evaluator.hide();
    editorArea_.addWidget(&editorPane_);
    editorArea_.addWidget(&Output);
    editorArea_.setChildrenCollapsible(false);
    editorArea_.setStretchFactor(0, 1); // a resize goes to the memo: the panel keeps its height
    Output.hide();
    auto* panels = new QHBoxLayout(&panels_); // owned by the panels' area
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(kVariablesGap);
    panels->addWidget(&editorArea_, 1);
    panels->addWidget(&Variables);
    panels_.setMinimumHeight(kSmallestPanels);
    Variables.hide();
    auto* buttons = new QHBoxLayout; // owned by the form's layout
    buttons->setSpacing(kButtonGap);
    for (QWidget* button : {static_cast<QWidget*>(&btnRun), static_cast<QWidget*>(&btnOpen),
                            static_cast<QWidget*>(&btnSave), static_cast<QWidget*>(&btnStop)})
        buttons->addWidget(button);
    btnStep.setDefaultAction(&MainMenu1.actStep);
    btnStep.setMenu(&MainMenu1.menuStep);
    btnStep.setPopupMode(QToolButton::MenuButtonPopup);
    btnStep.setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttons->addWidget(&btnStep);
    buttons->addStretch(1);
    auto* form = new QVBoxLayout(&client_); // owned by the client area
    form->setContentsMargins(kMargins);
    form->setSpacing(0);
    form->addWidget(&panels_, 1);
    form->addWidget(&lblStatus);
    form->addLayout(buttons);
    FitPanels();
    for (auto [from, to] : {std::pair<QWidget*, QWidget*>{&Memo1, &TimelineBar.Slider()},
                            {&TimelineBar.Slider(), &btnRun},
                            {&btnRun, &btnOpen},
                            {&btnOpen, &btnSave},
                            {&btnSave, &btnStop},
                            {&btnStop, &btnStep}})
        setTabOrder(from, to);
    Memo1.setFocus();
}

// Every control of the form with a name and a description in Russian, for a screen reader
// (the panels and the help name their own parts); a button's says its command's key.
void TForm1::SetUpAccessibility() {
    using app::MainMenu;
    struct Named {
        QWidget* control;
        QString name, description;
    } const controls[] = {
        {&Memo1, QStringLiteral("Текст программы"),
         QStringLiteral("Редактор текста программы с номерами строк")},
        {&btnRun, QStringLiteral("Выполнить"), MainMenu::Described(MainMenu1.actRun)},
        {&btnOpen, QStringLiteral("Открыть"), MainMenu::Described(MainMenu1.actOpen)},
        {&btnSave, QStringLiteral("Сохранить"), MainMenu::Described(MainMenu1.actSave)},
        {&btnStop, QStringLiteral("Стоп"), MainMenu::Described(MainMenu1.actStop)},
        {&btnStep, QStringLiteral("Шаг"),
         MainMenu::Described(MainMenu1.actStep) + QStringLiteral("; стрелка открывает меню шагов")},
        {&lblStatus, QStringLiteral("Строка состояния"),
         QStringLiteral("Ошибка или значение под курсором, ход выполнения")},
        {&lblCopyNote, QStringLiteral("Копия несохранённого текста"),
         QStringLiteral("Почему копия несохранённого текста на случай сбоя не записана")},
        {menuBar(), QStringLiteral("Главное меню"),
         QStringLiteral("Файл, правка, выполнение, вид и справка")},
    };
    for (const Named& named : controls) {
        named.control->setAccessibleName(named.name);
        named.control->setAccessibleDescription(named.description);
    }
    setAccessibleName(QStringLiteral("RuScript"));
    setAccessibleDescription(QStringLiteral("Окно программы RuScript"));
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
    panels_.installEventFilter(this); // the variables' width follows the window's
    Memo1.BreakpointPlace = [this](int line) {
        const app::BreakpointPlace place = app::PlaceBreakpoint(Memo1, check_.Current(), line);
        if (!place.note.isEmpty()) lblStatus.setText(place.note);
        return place.line;
    };
    Memo1.BreakpointsChanged = [this] { run_.SetBreakpoints(Memo1.Breakpoints()); };
    Output.LineClicked = [this](int32_t position) { Memo1.PutCursor(position); };
    Output.RunLineClicked = [this](std::optional<uint64_t> message) {
        if (!run_.Recorded()) return false;
        message ? run_.ShowMessageStep(*message) : run_.ShowFault();
        Memo1.setFocus(); // on the step's mark
        return true;
    };
    Variables.HistoryAsked = [this](const app::VariableRow& variable) {
        if (!History.Open(variable))
            lblStatus.setText(QStringLiteral(
                "История переменной есть у остановленного или законченного выполнения"));
    };
    connect(&Help, &app::HelpPane::OpenExample, this, &TForm1::OpenExampleText);
}

void TForm1::ShowVariables(bool shown) {
    Variables.setVisible(shown);
    MainMenu1.actVariables.setChecked(shown);
    FitPanels();
}

// The line under the editor as high as its font needs (a zoomed one too): the editor and the
// variables give it the room. The variables take a third of the room in a large window, and
// widen with their font, up to half of it; hidden, they keep that size, which their columns
// are sized by. The panels take their places at once.
void TForm1::FitPanels() {
    lblStatus.setFixedHeight(std::max(kStatusHeight, lblStatus.fontMetrics().height() + 2));
    FitButtons();
    const int room = panels_.width();
    const int wide = kVariablesWidth * Variables.font().pointSize() / kFormPoints;
    const int width = std::clamp(std::max({wide, room / 3, Variables.ColumnsWidth()}),
                                 kVariablesWidth, std::max(kVariablesWidth, room / 2));
    Variables.setFixedWidth(width);
    if (!Variables.isVisibleTo(&client_)) Variables.resize(width, panels_.height());
    panels_.layout()->activate();
}

// The buttons as designed, larger when their zoomed text needs it.
void TForm1::FitButtons() {
    const bool designed = font().pointSize() <= kFormPoints;
    for (vcl::TBitBtn* button : {&btnRun, &btnOpen, &btnSave, &btnStop})
        button->setFixedSize(designed ? kButton : button->sizeHint().expandedTo(kButton));
    btnStep.setFixedSize(designed ? kStepButton : btnStep.sizeHint().expandedTo(kStepButton));
}

// The panel opens under the memo, a third of their height, at the first run or when asked
// for; then it keeps the height the user gives it.
void TForm1::ShowOutput(bool shown) {
    MainMenu1.actOutput.setChecked(shown);
    if (shown == Output.isVisibleTo(&client_)) return;
    Output.setVisible(shown);
    if (!shown) return;
    const QList<int> sizes = editorArea_.sizes();
    if (sizes.size() == 2 && sizes[1] > 0) return; // the height it had
    const int height = editorArea_.height();
    editorArea_.setSizes({height - height / 3, height / 3});
}

// The pane opens under the memo with the cursor in its line, and closes giving the memo the
// focus back.
void TForm1::ShowEvaluator(bool shown) {
    MainMenu1.actEvaluate.setChecked(shown);
    Evaluator.setVisible(shown);
    if (shown)
        Evaluator.Entry().setFocus();
    else
        Memo1.setFocus();
}

// ---- the window's own events ----

// Asks first, while a run goes on; only then is the run stopped, and its end closes the
// window without asking again.
void TForm1::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (closeReady_) return Closed(event);
    if (run_.Current() == RunController::State::Closing || run_.Asking()) return; // on its way
    if (!MayDropText()) return;         // a paused run stays paused
    if (Running()) return run_.Close(); // nothing more to do but wait for the stop
    Closed(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &panels_ && event->type() == QEvent::Resize) FitPanels();
    return QMainWindow::eventFilter(watched, event);
}
