// The run's host in the window. What the run says (its messages, its fault, its pauses, its end)
// arrives in order as events, which the run controller takes on the window's thread; the run
// waits where the window answers (a message's box, a pause) and while too many events wait
// unread. Once let go (Release), the run waits for nothing more and no event wakes anyone.
#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "app/run/VariablesModel.h"
#include "interpreter/Host.h"
#include "interpreter/LineIndex.h"

namespace app {

// What the window shows of a pause, taken on the run's thread.
struct PauseView {
    ruscript::PausePoint::Kind kind = ruscript::PausePoint::Kind::Statement;
    int32_t start = 0, end = 0, line = 1; // positions of the run's text
    QString value;                        // a value's text, PauseValueText
    QString source;                       // a value's: the text that made it, cut as the value
    VariablesView variables;
};
// A value's pause: its text and the text that made it, from start to end of `program`.
void SetPauseValue(PauseView& view, const rtl::Variant& value, std::string_view program);

// The run's variables as the window keeps them: copies of the run's own (a pause's), or those
// that are the window's already (a step's of the recording, the end's) moved.
std::vector<RunVariable> CopyOfVariables(const std::vector<ruscript::TVar>& vars);
std::vector<RunVariable> TakeVariables(std::vector<ruscript::TVar> vars);

// Each identifier of the text, by its upper-case name, as it is first written.
Spellings SpellingsOf(std::string_view text);

struct MessageEvent {
    rtl::AnsiString text;
    int32_t position = 0, line = 1; // of the "СООБЩИТЬ"
    bool boxed = false;             // the run waits until its box is closed (Answer)
};
struct FaultEvent {
    ruscript::RunFault fault;
};
struct PauseEvent {
    PauseView view;
};
struct EndedEvent {};
using RunEvent = std::variant<MessageEvent, FaultEvent, PauseEvent, EndedEvent>;

class WindowHost : public ruscript::RunHost {
public:
    // Events that wait unread beyond this make the run wait: a program that prints without
    // end goes as fast as the window shows its lines, and a stop is shown soon after.
    static constexpr size_t kMostWaiting = 1024;

    // `wake` is called, on the run's thread, when an event arrives where none was waiting.
    WindowHost(rtl::AnsiString program, std::function<void()> wake);

    // The run's side.
    void Message(const rtl::AnsiString& text) override { MessageAt(text, 0); }
    void MessageAt(const rtl::AnsiString& text, int32_t position) override;
    void Fault(const ruscript::RunFault& fault) override;
    void Ended() override;
    ruscript::StepCommand Pause(const ruscript::PausePoint& point) override;
    std::optional<std::vector<int32_t>> Poll(uint64_t steps) override;

    // The window's side. Take gives at most `most` events in order; when some are left, the
    // taker comes back for them (no wake is sent for them).
    std::vector<RunEvent> Take(size_t most);
    void Answer();                          // the box of the latest message is closed
    void Go(ruscript::StepCommand command); // how the paused run goes on
    void SetBreakpoints(std::vector<int32_t> lines);
    void SetBoxes(bool boxes); // whether the next messages wait for their box
    void Stop();               // "Стоп": a waiting run goes on to its stop
    void Release();
    uint64_t Steps() const { return steps_.load(std::memory_order_relaxed); }

private:
    void Push(RunEvent event); // with the lock held
    template <typename Done> void WaitUntil(std::unique_lock<std::mutex>& lock, Done done);

    const rtl::AnsiString program_;
    ruscript::RunLines lines_; // of the program, for the messages' lines
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<RunEvent> events_;
    bool waking_ = false; // a wake was sent and its taker has not emptied the events yet
    bool released_ = false;
    bool boxes_ = true;
    bool boxOpen_ = false;
    std::optional<ruscript::StepCommand> command_;
    std::optional<std::vector<int32_t>> breakpoints_; // changed since the run last looked
    std::atomic<uint64_t> steps_{0};
};

} // namespace app
