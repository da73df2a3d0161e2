// Ctrl+C (SIGINT), SIGTERM and SIGHUP stop a grading instead of ending the process at once:
// they are taken by a thread of their own, which calls the stop (ending the runs) once. One
// that was ignored when the grader started stays ignored. Where no thread can be had, they
// end the grader as they would have.
//
// Ctrl+Z (SIGTSTP) pauses the runs with the grader: the thread stops them, then the grader
// itself; when the grader goes on (SIGCONT, the shell's fg), so do they. A run's time is its
// processor time, so a pause takes none of it.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

namespace grade {

class StopSignals {
public:
    // Blocks the signals for the calling thread and the threads it makes later: make it before
    // any other thread.
    StopSignals(std::function<void()> stop, std::function<void()> pause,
                std::function<void()> resume);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int Received() const { return received_.load(); } // the first stop, 0 for none

private:
    void Wait();

    std::function<void()> stop_, pause_, resume_;
    sigset_t waited_;
    std::atomic<int> received_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace grade
