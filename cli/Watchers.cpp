/*
 * Two scoped watchers that set a stop flag owned by the caller, which must outlive them. TimeLimit
 * waits on a thread of its own; StopOnSignals works through globals, so only one may live at a
 * time.
 */
#include "cli/Watchers.h"

#include <chrono>
#include <csignal>
#include <iterator>

#include "cli/Options.h"

namespace cli {

TimeLimit::TimeLimit(std::atomic<bool>& stop, double seconds) {
    if (!(seconds > 0) || seconds >= kNoTimeLimit) return; // past it the clock would overflow
    thread_ = std::thread([this, &stop, seconds] {
        std::unique_lock lock(mutex_);
        auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(seconds));
        // The predicate sees through spurious wake-ups; false means the time ran out with
        // `finished_` still unset.
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) stop.store(true);
    });
}

TimeLimit::~TimeLimit() {
    {
        // Set under the mutex, so the wake-up cannot fall between the waiter's check and its
        // sleep.
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
}

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach only what is global.
std::atomic<bool>* stopFlag = nullptr;
volatile std::sig_atomic_t caught = 0;
struct sigaction previous[std::size(kStopSignals)];

extern "C" void OnStopSignal(int signal) {
    if (caught == 0) caught = signal;
    if (stopFlag) stopFlag->store(true);
}

} // namespace

StopOnSignals::StopOnSignals(std::atomic<bool>& stop) {
    stopFlag = &stop;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART; // a write in progress goes on; waits for input are polled
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        // Saved even for a signal that is then skipped, because the destructor restores all of
        // them.
        sigaction(kStopSignals[i], nullptr, &previous[i]);
        if (kStopSignals[i] == SIGHUP && previous[i].sa_handler == SIG_IGN) continue;
        sigaction(kStopSignals[i], &action, nullptr);
    }
}

StopOnSignals::~StopOnSignals() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &previous[i], nullptr);
    // Cleared after the old handlers are back; `caught` stays for Caught to report later.
    stopFlag = nullptr;
}

int StopOnSignals::Caught() {
    return caught;
}

} // namespace cli
