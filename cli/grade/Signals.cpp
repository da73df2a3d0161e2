/*
 * Takes the stop signals with sigwait on one thread, so the stop runs as ordinary code and may
 * lock or allocate, which a signal handler may not. The signals are blocked before the thread is
 * made, since it inherits the mask.
 */
#include "cli/grade/Signals.h"

#include <csignal>
#include <pthread.h>

namespace grade {
namespace {

// SIGUSR1 wakes the waiting thread when it is no longer needed.
sigset_t Waited() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaddset(&set, signal);
    return set;
}

} // namespace

StopSignals::StopSignals(std::function<void()> stop) : stop_(std::move(stop)) {
    const sigset_t set = Waited();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    thread_ = std::thread([this] { Wait(); });
}

StopSignals::~StopSignals() {
    // Set before the signal is sent, so that the woken thread sees it; a SIGUSR1 from elsewhere
    // finds it false and is ignored.
    done_.store(true);
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
}

void StopSignals::Wait() {
    const sigset_t set = Waited();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (signal == SIGUSR1) {
            if (done_.load()) return;
            continue;
        }
        int none = 0;
        // Only the first signal finds 0 here; later ones are taken and dropped.
        if (received_.compare_exchange_strong(none, signal)) stop_();
    }
}

} // namespace grade
