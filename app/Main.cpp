#include "app/Main.h"

#include <QCloseEvent>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "app/Pictures.h"
#include "interpreter/Lexer.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"

TForm1* Form1 = nullptr;

namespace {

const QSize kDesignClient(497, 357);

QString ToQt(const rtl::AnsiString& cp1251) {
    return QString::fromStdU16String(rtl::Cp1251ToUtf16(cp1251));
}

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

// The run's host: every box is shown on the window's thread while the run waits for it. Once
// the window lets the run go (Release), the run waits for no box any more.
class WindowHost : public ruscript::RunHost {
public:
    WindowHost(TForm1& form, RunSession& session) : form_(form), session_(session) {}
    void Message(const rtl::AnsiString& text) override {
        OnWindow([form = &form_, session = &session_, text] {
            return form->ShowRunMessage(*session, text);
        });
    }
    void Fault(const ruscript::RunFault& fault) override {
        OnWindow([form = &form_, fault] { return form->ShowRunFault(fault); });
    }
    void Ended() override {
        QMetaObject::invokeMethod(
            &form_, [form = &form_] { vcl::Application->Guarded([form] { form->FinishRun(); }); },
            Qt::QueuedConnection);
    }
    void Release() {
        std::lock_guard lock(link_->mutex);
        link_->released = true;
        link_->answered.notify_all();
    }

private:
    struct Link {
        std::mutex mutex;
        std::condition_variable answered;
        bool released = false;
    };
    using Show = std::function<bool()>;

    // Tries `show` on the window's thread, again a little later while it cannot show yet.
    // What a try needs is copied into it and the link is shared, so a try still queued when
    // the run has gone touches nothing of the run's.
    static void Try(QObject* form, std::shared_ptr<Link> link, std::shared_ptr<bool> done,
                    Show show, int delayMs) {
        QTimer::singleShot(delayMs, form, [form, link, done, show] {
            {
                std::lock_guard lock(link->mutex);
                if (link->released) return;
            }
            if (!show()) return Try(form, link, done, show, 50);
            std::lock_guard lock(link->mutex);
            *done = true;
            link->answered.notify_all();
        });
    }

    void OnWindow(Show show) {
        auto done = std::make_shared<bool>(false);
        Try(&form_, link_, done, std::move(show), 0);
        std::unique_lock lock(link_->mutex);
        link_->answered.wait(lock, [&] { return *done || link_->released; });
    }

    TForm1& form_;
    RunSession& session_;
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

// One run: its host and the run itself, which ends before the host goes.
struct RunSession {
    explicit RunSession(TForm1& form) : host(form, *this) {}
    WindowHost host;
    std::unique_ptr<ruscript::BackgroundRun> run;
};

TForm1::TForm1(QWidget* Owner)
    : QWidget(Owner), Memo1(this), btnRun(QStringLiteral("Выполнить"), app::kRunPicture, this),
      btnOpen(QStringLiteral("Открыть"), app::kOpenPicture, this),
      btnSave(QStringLiteral("Сохранить"), app::kSavePicture, this),
      btnStop(QStringLiteral("Стоп"), app::kStopPicture, this), anchors_(kDesignClient),
      highlighter_(Memo1.document()) {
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
    lastProgram_ = Memo1.Text(); // a character with no CP1251 byte: refused, nothing runs
    Memo1.SetMarks(vcl::TMemo::MarkKind::Fault, {});
    run_ = std::make_unique<RunSession>(*this);
    run_->run = std::make_unique<ruscript::BackgroundRun>(lastProgram_, run_->host);
    runState_ = RunState::Running;
    SetRunning(true);
}

void TForm1::btnStopClick(QObject*) {
    if (run_) run_->host.StopRequested.store(true);
}

bool TForm1::ShowRunMessage(RunSession& session, const rtl::AnsiString& text) {
    if (asking_) return false;
    if (runState_ == RunState::Closing) return true;
    vcl::BoxAnswer answer = vcl::ShowBox({vcl::BoxKind::Message, ToQt(text), true});
    if (answer == vcl::BoxAnswer::Stop) session.host.StopRequested.store(true);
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

void TForm1::FinishRun() {
    if (!run_) return;
    if (asking_) { // the window's question first; the run's end is shown after it
        QTimer::singleShot(50, this,
                           [this] { vcl::Application->Guarded([this] { FinishRun(); }); });
        return;
    }
    std::unique_ptr<RunSession> session = std::move(run_);
    SetRunning(false);
    if (runState_ == RunState::Closing) { // the question was answered before the stop
        close();
        return;
    }
    runState_ = RunState::Idle;
    ruscript::RunOutcome outcome = session->run->Wait(); // a fault of ours: the error box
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

void TForm1::SetRunning(bool running) {
    btnRun.setEnabled(!running);
    btnOpen.setEnabled(!running);
    btnSave.setEnabled(!running);
    btnStop.setEnabled(running);
    Memo1.setReadOnly(running);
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
        runState_ = RunState::Idle;
        event->accept();
        return;
    }
    if (!MayDropText()) return;
    if (!run_) {
        event->accept();
        return;
    }
    runState_ = RunState::Closing;
    run_->host.StopRequested.store(true);
}
