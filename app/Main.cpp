#include "app/Main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

#include "app/Pictures.h"
#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"
#include "rtl/Stack.h"

TForm1* Form1 = nullptr;

// One run on its worker thread, and what it left.
struct RunSession {
    std::thread worker;
    std::atomic<bool> done{false};
    std::optional<rtl::Variant> result;
    ruscript::RunFault fault;
    std::optional<int32_t> escapedAt; // where a fault that left the run stands
    std::exception_ptr escaped;
};

namespace {

const QSize kDesignClient(497, 357);

QString ToQt(const std::string& cp1251) {
    return QString::fromStdU16String(rtl::Cp1251ToUtf16(cp1251));
}

// How many characters of the token at `position` to select: none at a blank or the end.
int32_t TokenLengthAt(const std::string& source, int32_t position) {
    if (position < 1 || position > static_cast<int32_t>(source.size())) return 0;
    if (ruscript::IsSpace(source[static_cast<size_t>(position - 1)])) return 0;
    ruscript::State s;
    s.Source = source;
    s.Pos = position;
    try {
        ruscript::ScanToken(s);
        return s.Pos - position;
    } catch (const std::exception&) {
        return 1;
    }
}

} // namespace

TForm1::TForm1(QWidget* Owner)
    : QWidget(Owner), Memo1(this), btnRun(QStringLiteral("Выполнить"), app::kRunPicture, this),
      btnOpen(QStringLiteral("Открыть"), app::kOpenPicture, this),
      btnSave(QStringLiteral("Сохранить"), app::kSavePicture, this),
      btnStop(QStringLiteral("Стоп"), app::kStopPicture, this), anchors_(kDesignClient),
      highlighter_(Memo1.document()),
      messages_([this](const std::string& text) { ShowRunMessage(text); }) {
    SetUpWindow();
    PlaceControls();
    ConnectHandlers();
    SetUpKeys();
    SetRunning(false);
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

void TForm1::PlaceControls() {
    using namespace vcl;
    anchors_.Place(Memo1, {8, 8, 482, 298}, akLeft | akTop | akRight | akBottom);
    anchors_.Place(btnRun, {8, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnOpen, {112, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnSave, {216, 321, 93, 25}, akLeft | akBottom);
    anchors_.Place(btnStop, {320, 321, 93, 25}, akLeft | akBottom);
    setTabOrder(&Memo1, &btnRun);
    setTabOrder(&btnRun, &btnOpen);
    setTabOrder(&btnOpen, &btnSave);
    setTabOrder(&btnSave, &btnStop);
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
}

void TForm1::SetUpKeys() {
    btnRun.setShortcut(Qt::Key_F5);
    btnOpen.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    btnSave.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    btnStop.setShortcut(Qt::Key_Escape);
    btnRun.setToolTip(QStringLiteral("Выполнить программу (F5)"));
    btnOpen.setToolTip(QStringLiteral("Открыть файл (Ctrl+O)"));
    btnSave.setToolTip(QStringLiteral("Сохранить в файл (Ctrl+S)"));
    btnStop.setToolTip(QStringLiteral("Остановить выполнение (Esc)"));
}

// ---- running ----

void TForm1::btnRunClick(QObject*) {
    std::string program = Memo1.Text(); // a character with no CP1251 byte: refused, nothing runs
    StartRun(std::move(program));
}

void TForm1::btnStopClick(QObject*) {
    if (Running()) Interp.StopRequested.store(true);
}

void TForm1::StartRun(std::string program) {
    Interp.StopRequested.store(false);
    auto session = std::make_unique<RunSession>();
    session->worker = std::thread([this, run = session.get(), text = std::move(program)]() mutable {
        RunOnWorker(*run, std::move(text));
        run->done.store(true);
        QMetaObject::invokeMethod(
            this, [this] { vcl::Application->Guarded([this] { FinishRun(); }); },
            Qt::QueuedConnection);
    });
    run_ = std::move(session); // only a started run makes the window busy
    SetRunning(true);
}

void TForm1::RunOnWorker(RunSession& session, std::string text) {
    try {
        rtl::RunOnStack(ruscript::kRunStackBytes, [&] {
            try {
                session.result = ruscript::RunProgram(Interp, std::move(text), &session.fault);
            } catch (const ruscript::EInterpError& e) {
                session.escapedAt = e.Position;
                throw;
            }
        });
    } catch (...) {
        session.escaped = std::current_exception();
    }
}

void TForm1::FinishRun() {
    if (!run_ || destroying_) return; // the destructor waits for the run itself
    run_->worker.join();
    std::unique_ptr<RunSession> session = std::move(run_);
    SetRunning(false);
    if (session->fault.Reported) ShowFaultPlace(session->fault.Position);
    if (session->escapedAt) ShowFaultPlace(*session->escapedAt);
    if (closeRequested_) {
        close();
        return;
    }
    if (session->escaped) std::rethrow_exception(session->escaped); // the standard error box
    if (session->result)
        rtl::ShowMessage(rtl::Utf8ToCp1251("Результат = ") + rtl::VarToStr(*session->result));
}

void TForm1::ShowFaultPlace(int32_t position) {
    Memo1.SelectAt(position, TokenLengthAt(Interp.Source, position));
    Memo1.setFocus();
}

void TForm1::SetRunning(bool running) {
    btnRun.setEnabled(!running);
    btnOpen.setEnabled(!running);
    btnSave.setEnabled(!running);
    btnStop.setEnabled(running);
    Memo1.setReadOnly(running);
}

// The message hook: every box is shown on the window's thread, and the run waits for it.
void TForm1::ShowRunMessage(const std::string& text) {
    auto show = [this, &text] {
        if (closeRequested_) return; // the window is closing: the run is being stopped
        vcl::BoxAnswer answer = vcl::ShowBox({vcl::BoxKind::Message, ToQt(text), Running()});
        if (answer == vcl::BoxAnswer::Stop) Interp.StopRequested.store(true);
    };
    if (QThread::currentThread() == thread())
        show();
    else
        QMetaObject::invokeMethod(this, show, Qt::BlockingQueuedConnection);
}

// Boxes the run asks for meanwhile are answered at once (the window is closing).
void TForm1::StopAndWait() {
    if (!run_) return;
    destroying_ = true;
    closeRequested_ = true;
    Interp.StopRequested.store(true);
    while (!run_->done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    run_->worker.join();
    run_.reset();
}

// ---- files ----

void TForm1::btnOpenClick(QObject*) {
    if (!OpenDialog1.Execute(this)) return;
    Memo1.LoadFromFile(OpenDialog1.FileName);
    SaveDialog1.FileName = OpenDialog1.FileName;
    savedText_ = Memo1.PlainText();
}

void TForm1::btnSaveClick(QObject*) {
    SaveFlow();
}

bool TForm1::SaveFlow() {
    if (!SaveDialog1.Execute(this)) return false;
    Memo1.SaveToFile(SaveDialog1.FileName);
    savedText_ = Memo1.PlainText();
    return true;
}

// ---- the window's own events ----

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    anchors_.Apply(size());
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (Running()) { // stop first; the run's end closes the window again
        closeRequested_ = true;
        Interp.StopRequested.store(true);
        event->ignore();
        return;
    }
    closeRequested_ = false;
    if (MayClose())
        event->accept();
    else
        event->ignore();
}

// Unsaved changes are not lost to one click: ask before closing.
bool TForm1::MayClose() {
    if (Memo1.PlainText() == savedText_) return true;
    switch (vcl::ShowBox({vcl::BoxKind::Question, QStringLiteral("Сохранить изменения?"), false})) {
    case vcl::BoxAnswer::No: return true;
    case vcl::BoxAnswer::Yes: {
        bool saved = false;
        vcl::Application->Guarded([&] { saved = SaveFlow(); });
        return saved;
    }
    default: return false;
    }
}
