// What can stop a run of ruscript-run from outside: a time limit and Ctrl+C.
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

// While it lives, SIGINT sets the stop flag instead of killing the process.
class InterruptOnSigint {
public:
    explicit InterruptOnSigint(std::atomic<bool>& stop);
    ~InterruptOnSigint();
    InterruptOnSigint(const InterruptOnSigint&) = delete;
    InterruptOnSigint& operator=(const InterruptOnSigint&) = delete;
    static bool Happened();
};

} // namespace cli
