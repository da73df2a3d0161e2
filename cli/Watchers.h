// What can stop ruscript-run from outside: a time limit, Ctrl+C and the signals that ask a
// program to end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cli {

// Sets the stop flag once `seconds` have passed, unless it is destroyed first.
class TimeLimit {
public:
    TimeLimit(std::atomic<bool>& stop, double seconds);
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// While it lives, SIGINT, SIGTERM and SIGHUP set the stop flag instead of ending the process
// (a SIGHUP that was ignored when the program started, as under nohup, stays ignored). The
// first one caught is remembered: the program ends with 128 plus its number.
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
