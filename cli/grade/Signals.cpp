#include "cli/grade/Signals.h"

#include <csignal>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

namespace grade {
namespace {

// The stop signals and SIGTSTP but those ignored when the grader started (SIGINT in a
// background job, SIGHUP under nohup), which stay ignored; SIGCONT; SIGUSR1 wakes the waiting
// thread when it is no longer needed.
sigset_t Waited() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGTSTP}) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    sigaddset(&set, SIGCONT);
    sigaddset(&set, SIGUSR1);
    return set;
}

} // namespace

StopSignals::StopSignals(std::function<void()> stop, std::function<void()> pause,
                         std::function<void()> resume)
    : stop_(std::move(stop)), pause_(std::move(pause)), resume_(std::move(resume)),
      waited_(Waited()) {
    pthread_sigmask(SIG_BLOCK, &waited_, nullptr);
    try {
        thread_ = std::thread([this] { Wait(); });
    } catch (const std::system_error&) {
        // No thread to be had: the signals act as they would (its runs die with the grader;
        // a Ctrl+Z stops the grader alone).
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
        switch (signal) {
        case SIGUSR1:
            if (done_.load()) return;
            break;
        case SIGTSTP: // the runs first, then the grader, as a shell's Ctrl+Z would stop it
            pause_();
            // Sent to this thread, the stop takes it before the call returns; sent to the
            // process, another thread would take it, and this one would resume the runs first.
            pthread_kill(pthread_self(), SIGSTOP);
            resume_(); // going on again: SIGCONT came
            break;
        case SIGCONT: resume_(); break; // after a SIGSTOP from outside
        default: {
            int none = 0;
            if (received_.compare_exchange_strong(none, signal)) stop_();
        }
        }
    }
}

} // namespace grade
