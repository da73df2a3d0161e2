// The window: an editor, Run, Open, Save (and Stop while a run goes on).
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "app/Highlighter.h"
#include "app/Vcl.h"
#include "interpreter/State.h"
#include "rtl/Message.h"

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

    bool Running() const { return run_ != nullptr; }
    const app::Highlighter& Highlighting() const { return highlighter_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpWindow();
    void PlaceControls();
    void ConnectHandlers();
    void SetUpKeys();

    void ShowRunMessage(const std::string& text);
    void StartRun(std::string program);
    void RunOnWorker(RunSession& session, std::string text);
    void FinishRun();
    void SetRunning(bool running);
    void ShowFaultPlace(int32_t position);
    bool SaveFlow();
    bool MayClose();
    void StopAndWait();

    ruscript::State Interp; // the interpreter's one state
    vcl::Anchors anchors_;
    app::Highlighter highlighter_;
    std::unique_ptr<RunSession> run_;
    rtl::ScopedMessageHook messages_;
    QString savedText_; // the text last opened or saved
    bool closeRequested_ = false;
    bool destroying_ = false;
};

// The one window, while it exists.
extern TForm1* Form1;
