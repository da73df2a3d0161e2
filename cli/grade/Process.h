// Each submission runs in a process of its own (the runner, ruscript-run), so that a crash, a
// memory blow-up or an endless loop of one touches neither the others nor the grader.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace grade {

// The processes of a grading, so that a stop ends every one of them at once.
class Children {
public:
    // Calls `start`, which starts a process and gives its id, unless the grading is stopping
    // (then -1); the process is known here until Forget. Processes start side by side: one
    // that starts while the grading stops is killed as soon as it is known.
    template <typename Start> pid_t Add(Start start) {
        if (Stopping()) return -1;
        const pid_t pid = start();
        if (pid > 0) Known(pid);
        return pid;
    }
    void Forget(pid_t pid);
    // Kills every process, and no more start.
    void StopAll();
    bool Stopping();

private:
    void Known(pid_t pid);

    std::mutex mutex_;
    std::vector<pid_t> pids_;
    bool stopping_ = false;
};

struct ProcessLimits {
    double seconds = 0;       // after these, and a second's grace, the process is killed
    uint64_t memoryBytes = 0; // its address space; 0: no limit
};

// How the process ended.
struct ProcessEnd {
    bool started = false;
    int code = -1;         // its exit status, when it exited
    int signal = 0;        // the signal that ended it, when one did
    bool overtime = false; // killed here when its time was up
    double milliseconds = 0;
    std::string errors;     // the first bytes it wrote to standard error
    std::string startError; // why it could not be started
};

// One process: in a process group of its own, standard input /dev/null, the address-space
// limit, killed when the thread that started it ends; its standard output read through
// Output(), which also keeps the first bytes of its standard error and kills it at its time.
class Process {
public:
    Process(const std::string& path, const std::vector<std::string>& args,
            const ProcessLimits& limits, Children& children);
    ~Process(); // kills and reaps a process still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return end_.started; }
    // Only when it started.
    std::istream& Output();
    // Waits for the end of the output and of the process.
    ProcessEnd Wait();

private:
    class Pipes;
    void Start(const std::string& path, const std::vector<std::string>& args,
               const ProcessLimits& limits);

    Children& children_;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<Pipes> pipes_;
    std::unique_ptr<std::istream> output_;
    ProcessEnd end_;
};

} // namespace grade
