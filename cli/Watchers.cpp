#include "cli/Watchers.h"

#include <chrono>
#include <csignal>

#include "cli/Options.h"

namespace cli {

TimeLimit::TimeLimit(std::atomic<bool>& stop, double seconds) {
    if (!(seconds > 0) || seconds >= kNoTimeLimit) return; // past it the clock would overflow
    thread_ = std::thread([this, &stop, seconds] {
        std::unique_lock lock(mutex_);
        auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(seconds));
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) stop.store(true);
    });
}

TimeLimit::~TimeLimit() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
}

namespace {

// A signal handler can reach only what is global.
std::atomic<bool>* stopFlag = nullptr;
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnSigint(int) {
    interrupted = 1;
    if (stopFlag) stopFlag->store(true);
}

} // namespace

InterruptOnSigint::InterruptOnSigint(std::atomic<bool>& stop) {
    stopFlag = &stop;
    struct sigaction action {};
    action.sa_handler = OnSigint;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

InterruptOnSigint::~InterruptOnSigint() {
    std::signal(SIGINT, SIG_DFL);
    stopFlag = nullptr;
}

bool InterruptOnSigint::Happened() {
    return interrupted != 0;
}

} // namespace cli
