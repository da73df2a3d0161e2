// Each submission runs in a process of its own (the runner, ruscript-run), so that a crash, a
// memory blow-up or an endless loop of one touches neither the others nor the grader.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

#include "cli/grade/RunReader.h"

namespace grade {

// The processes of a grading, so that a stop ends every one of them at once, and a pause of
// the grader (Ctrl+Z) pauses them too.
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
    bool Running(); // any process at all
    // Stops every process where it is (SIGSTOP), or lets them go on (SIGCONT).
    void PauseAll();
    void ResumeAll();

private:
    void Known(pid_t pid);

    std::mutex mutex_;
    std::vector<pid_t> pids_;
    bool stopping_ = false;
    bool paused_ = false;
};

struct ProcessLimits {
    // Seconds of processor time; once the process has used a second more, or has used none for
    // as long while the grader was awake, it is killed.
    double seconds = 0;
    uint64_t memoryBytes = 0; // its address space; 0: no limit
};

// How the process ended.
struct ProcessEnd {
    bool started = false;
    int code = -1;           // its exit status, when it exited
    int signal = 0;          // the signal that ended it, when one did
    bool overtime = false;   // killed here when its time was up
    double milliseconds = 0; // the processor time it used
    std::string errors;      // the first bytes it wrote to standard error
    std::string startError;  // why it could not be started
    int startErrno = 0;      // the system's error number of that
};

// The descriptor limit that the runs get: the grader's own as it started (the grader raises
// its own to what it may, Descriptors.h). Set before any process starts.
void SetChildDescriptorLimit(const rlimit& limit);

// One process: in a process group of its own, standard input /dev/null, the address-space
// limit, killed when the thread that started it ends; its standard output read through
// Output(), which also keeps the first bytes of its standard error and watches its time.
class Process {
public:
    Process(const std::string& path, const std::vector<std::string>& args,
            const ProcessLimits& limits, Children& children);
    ~Process(); // kills and reaps a process still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return end_.started; }
    // Only when it started.
    ByteSource& Output();
    // Waits for the end of the output and of the process.
    ProcessEnd Wait();

private:
    class Pipes;
    void Start(const std::string& path, const std::vector<std::string>& args,
               const ProcessLimits& limits);
    void Failed(int error);

    Children& children_;
    pid_t pid_ = -1;
    std::unique_ptr<Pipes> pipes_;
    ProcessEnd end_;
};

} // namespace grade
