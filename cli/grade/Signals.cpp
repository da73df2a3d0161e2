#include "cli/grade/Signals.h"

#include <csignal>
#include <pthread.h>
#include <system_error>

namespace grade {
namespace {

// The stop signals but those ignored when the grader started (SIGINT in a background job,
// SIGHUP under nohup), which stay ignored; SIGUSR1 wakes the waiting thread when it is no
// longer needed.
sigset_t Waited() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGUSR1);
    return set;
}

} // namespace

StopSignals::StopSignals(std::function<void()> stop) : stop_(std::move(stop)), waited_(Waited()) {
    pthread_sigmask(SIG_BLOCK, &waited_, nullptr);
    try {
        thread_ = std::thread([this] { Wait(); });
    } catch (const std::system_error&) {
        // No thread to be had: the signals end the grader as they would (its runs die with it).
        pthread_sigmask(SIG_UNBLOCK, &waited_, nullptr);
    }
}

StopSignals::~StopSignals() {
    if (!thread_.joinable()) return;
    done_.store(true);
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
}

void StopSignals::Wait() {
    const sigset_t set = waited_;
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (signal == SIGUSR1) {
            if (done_.load()) return;
            continue;
        }
        int none = 0;
        if (received_.compare_exchange_strong(none, signal)) stop_();
    }
}

} // namespace grade
