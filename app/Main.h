// The window: an editor, Run, Open, Save (and Stop while a run goes on).
#pragma once

#include <QWidget>
#include <memory>

#include "app/Highlighter.h"
#include "app/Vcl.h"
#include "interpreter/Host.h"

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

    void btnRunClick(QObject* Sender);
    void btnOpenClick(QObject* Sender);
    void btnSaveClick(QObject* Sender);
    void btnStopClick(QObject* Sender);

    bool Running() const { return runState_ != RunState::Idle; }
    const app::Highlighter& Highlighting() const { return highlighter_; }

    // The run's host calls these on the window's thread. The boxes return false while the
    // window cannot show one yet (its own question is open); the host then tries again.
    bool ShowRunMessage(RunSession& session, const rtl::AnsiString& text);
    bool ShowRunFault(const ruscript::RunFault& fault);
    void FinishRun();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Idle: no run. Running: a run goes on. Closing: the window closes once the run, which
    // has been stopped and shows nothing more, has ended.
    enum class RunState { Idle, Running, Closing };

    void SetUpWindow();
    void PlaceControls();
    void ConnectHandlers();
    void SetUpKeys();

    void SetRunning(bool running);
    void ShowFaultPlace(int32_t position);
    bool SaveFlow();
    bool MayDropText();
    void StopAndWait();

    vcl::Anchors anchors_;
    app::Highlighter highlighter_;
    std::unique_ptr<RunSession> run_;
    RunState runState_ = RunState::Idle;
    bool asking_ = false;         // the window's own question is open
    rtl::AnsiString lastProgram_; // the text of the last run, for the fault's place
};

// The one window, while it exists.
extern TForm1* Form1;
