// The run's host in the window: every box and every pause is shown on the window's thread while
// the run waits on its own. Once the window lets the run go (Release), the run waits for
// nothing more: a box it asks for is not shown, a pause goes on as "Стоп".
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/VariablesPanel.h"
#include "interpreter/Host.h"

class TForm1;

namespace app {

// What the window shows of a pause, taken on the run's thread.
struct PauseView {
    ruscript::PausePoint::Kind kind = ruscript::PausePoint::Kind::Statement;
    int32_t start = 0, end = 0, line = 1; // positions of the run's text
    QString value;                        // a value's text
    std::vector<VariableRow> variables;
};

class WindowHost : public ruscript::RunHost {
public:
    explicit WindowHost(TForm1& form) : form_(form) {}

    void Message(const rtl::AnsiString& text) override;
    void Fault(const ruscript::RunFault& fault) override;
    void Ended() override;
    ruscript::StepCommand Pause(const ruscript::PausePoint& point) override;

    // From the window: how the paused run goes on.
    void Go(ruscript::StepCommand command);
    void Release();

private:
    struct Link {
        std::mutex mutex;
        std::condition_variable answered;
        bool released = false;
        std::optional<ruscript::StepCommand> command;
    };
    using Show = std::function<bool()>;

    static void Try(QObject* form, std::shared_ptr<Link> link, std::shared_ptr<bool> done,
                    Show show, int delayMs);
    void OnWindow(Show show);

    TForm1& form_;
    std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

} // namespace app
