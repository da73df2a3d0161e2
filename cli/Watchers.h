// What can stop ruscript-run from outside: a time limit, Ctrl+C and the signals that ask a
// program to end. Each sets the stop flag from a signal handler (the time limit is the
// system's timer, so no thread is needed and none can fail to start) and wakes a write that
// waits for a reader (StopWake), which then gives up: a run blocked on its output still ends.
#pragma once

#include <atomic>
#include <csignal>

namespace cli {

// A descriptor that turns readable once a time limit or a signal has stopped the run, to
// poll beside a write; -1 before any of them was set up, or when it could not be made.
int StopWake();

// Sets the stop flag once `seconds` have passed, unless it is destroyed first: seconds of the
// clock, or of the processor time this process has used (which a stopped or waiting process
// does not use).
class TimeLimit {
public:
    enum Clock { Wall, Processor };
    TimeLimit(std::atomic<bool>& stop, double seconds, Clock clock = Wall);
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    bool armed_ = false;
    int timer_ = 0;  // ITIMER_REAL or ITIMER_PROF
    int signal_ = 0; // its signal
    struct sigaction previous_ {};
};

// While it lives, SIGINT, SIGTERM and SIGHUP set the stop flag instead of ending the process
// (one that was ignored when the program started, as SIGINT in a shell's background job or
// SIGHUP under nohup, stays ignored). The first one caught is remembered: the program ends
// with 128 plus its number. They interrupt a system call rather than restart it.
class StopOnSignals {
public:
    explicit StopOnSignals(std::atomic<bool>& stop);
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
    // The number of the first signal caught, 0 for none.
    static int Caught();
};

} // namespace cli
