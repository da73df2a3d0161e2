/*
 * Carries events from the run's thread to the window's and the window's answers back, under one
 * mutex and one condition variable. The run's side queues events through Push and, where it must
 * wait, sleeps in WaitUntil; the window collects them with Take, and Answer, Go, Stop and Release
 * change the state those waits check, then notify. The free functions prepare what the window
 * shows of a pause and of the variables.
 */
#include "app/run/WindowHost.h"

#include "app/look/QtText.h"
#include "app/look/RunTexts.h"
#include "interpreter/Identifiers.h"
#include "interpreter/TVar.h"

namespace app {

std::vector<RunVariable> CopyOfVariables(const std::vector<ruscript::TVar>& vars) {
    std::vector<RunVariable> copy;
    copy.reserve(vars.size());
    for (const ruscript::TVar& var : vars)
        copy.push_back({var.Name, ruscript::OwnCopy(var.Value)});
    return copy;
}

std::vector<RunVariable> TakeVariables(std::vector<ruscript::TVar> vars) {
    std::vector<RunVariable> taken;
    taken.reserve(vars.size());
    for (ruscript::TVar& var : vars)
        taken.push_back({std::move(var.Name), std::move(var.Value)});
    return taken;
}

void SetPauseValue(PauseView& view, const rtl::Variant& value, std::string_view program) {
    view.value = PauseValueText(value, kLongestStatusText);
    // Positions count from 1 and end is exclusive: start 5 and end 8 give substr(4, 3). A start
    // below 1 or past the text would make substr throw.
    const auto span = program.substr(static_cast<size_t>(view.start - 1),
                                     static_cast<size_t>(view.end - view.start));
    view.source = PanelLine(rtl::AnsiString(span), kLongestStatusText);
}

Spellings SpellingsOf(std::string_view text) {
    Spellings spellings;
    ruscript::EachIdentifier(text, [&](std::string_view name) {
        // try_emplace keeps the entry already there, so later spellings of the same name change
        // nothing.
        spellings.try_emplace(ruscript::UpperText(name), ToQt(rtl::AnsiString(name)));
    });
    return spellings;
}

WindowHost::WindowHost(rtl::AnsiString program, std::function<void()> wake)
    : program_(std::move(program)), wake_(std::move(wake)) {}

void WindowHost::Push(RunEvent event) {
    events_.push_back(std::move(event));
    // One wake serves a whole batch, until Take empties the queue. The wake runs with the mutex
    // held, so it must not call back into this host directly: that would deadlock.
    if (released_ || waking_) return;
    waking_ = true;
    wake_(); // a queued call: the lock is not held for long
}

template <typename Done> void WindowHost::WaitUntil(std::unique_lock<std::mutex>& lock, Done done) {
    changed_.wait(lock, [&] { return released_ || done(); });
}

void WindowHost::MessageAt(const rtl::AnsiString& text, int32_t position) {
    const int32_t line = lines_.Of(program_.View(), position);
    std::unique_lock lock(mutex_);
    if (released_) return;
    const bool boxed = boxes_;
    Push(MessageEvent{text, position, line, boxed});
    if (boxed) {
        boxOpen_ = true;
        WaitUntil(lock, [&] { return !boxOpen_; });
    } else { // the window reads them as fast as it can; the run waits only when far ahead
        // The check comes after the push: the message that makes 1024 waiting events holds the run
        // until Take brings them to 1023 or fewer, or a stop is asked for.
        WaitUntil(lock, [&] { return events_.size() < kMostWaiting || StopRequested.load(); });
    }
}

void WindowHost::Fault(const ruscript::RunFault& fault) {
    std::lock_guard lock(mutex_);
    Push(FaultEvent{fault});
}

void WindowHost::Ended() {
    std::lock_guard lock(mutex_);
    Push(EndedEvent{});
}

ruscript::StepCommand WindowHost::Pause(const ruscript::PausePoint& point) {
    // Copies of their own: the window keeps them after the run has gone on.
    PauseView view{
        point.What, point.Start, point.End, point.Line, {}, {}, {CopyOfVariables(*point.Vars)}};
    if (point.Value) SetPauseValue(view, *point.Value, program_.View());
    std::unique_lock lock(mutex_);
    // Checked under the lock that Stop takes, so a stop either is seen here or comes later and
    // fills command_ during the wait.
    if (released_ || StopRequested.load()) return ruscript::StepCommand::Stop;
    // Drops a command left from before, which would otherwise answer this pause at once.
    command_.reset();
    Push(PauseEvent{std::move(view)});
    WaitUntil(lock, [&] { return command_.has_value(); });
    // Release can end the wait with command_ still empty, so released_ is looked at first.
    return released_ ? ruscript::StepCommand::Stop : *command_;
}

std::optional<std::vector<int32_t>> WindowHost::Poll(uint64_t steps) {
    steps_.store(steps, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    // Hands each new list over once; nullopt means no change, while an empty list means that no
    // breakpoints are left.
    return std::exchange(breakpoints_, std::nullopt);
}

std::vector<RunEvent> WindowHost::Take(size_t most) {
    std::lock_guard lock(mutex_);
    std::vector<RunEvent> taken;
    while (!events_.empty() && taken.size() < most) {
        taken.push_back(std::move(events_.front()));
        events_.pop_front();
    }
    // With events left the flag stays set and Push sends no wake: of 5 events taken 2 at a time,
    // only the third Take clears it.
    if (events_.empty()) waking_ = false;
    changed_.notify_all(); // a run waiting for room goes on
    return taken;
}

void WindowHost::Answer() {
    std::lock_guard lock(mutex_);
    boxOpen_ = false;
    changed_.notify_all();
}

void WindowHost::Go(ruscript::StepCommand command) {
    std::lock_guard lock(mutex_);
    command_ = command;
    changed_.notify_all();
}

void WindowHost::SetBreakpoints(std::vector<int32_t> lines) {
    std::lock_guard lock(mutex_);
    breakpoints_ = std::move(lines);
}

void WindowHost::SetBoxes(bool boxes) {
    std::lock_guard lock(mutex_);
    boxes_ = boxes;
}

void WindowHost::Stop() {
    std::lock_guard lock(mutex_);
    StopRequested.store(true);
    // A command already given by Go is kept.
    if (!command_) command_ = ruscript::StepCommand::Stop; // a pause ends where it stands
    changed_.notify_all();
}

void WindowHost::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    StopRequested.store(true);
    changed_.notify_all();
}

} // namespace app
