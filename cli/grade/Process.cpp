#include "cli/grade/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "cli/grade/Fd.h"
#include "rtl/TextFile.h"

namespace grade {
namespace {

constexpr size_t kErrorsKept = 4096;
constexpr double kGraceSeconds = 1;
// The longest wait between two looks at a run's processor time: a pause of the grader longer
// than this (it was stopped, or the machine is loaded past bearing) counts only this much of
// a run's idle time.
constexpr int kLookMs = 250;

rlimit childDescriptors{RLIM_INFINITY, RLIM_INFINITY};
bool childDescriptorsSet = false;

void KillGroup(pid_t pid, int signal = SIGKILL) {
    if (::kill(-pid, signal) != 0) ::kill(pid, signal); // before its setpgid
}

// What the new process does before it becomes the runner. It is made with vfork, sharing the
// grader's memory until it execs: so it makes only system calls, and writes nothing but the
// error of an exec that failed, for the grader to read.
// (A fork would copy the grader's page tables and make every page the grader then writes a
// copy of its own: most of the grader's time, with many runs starting at once.)
struct ChildSetup {
    const char* path;
    char* const* argv;
    int input, output, errors;
    pid_t parent;
    uint64_t memoryBytes;
    const rlimit* descriptors; // none: as the grader's
    volatile int* execError;

    [[noreturn]] void Run() const {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // no orphan, however the grader ends
        if (::getppid() != parent) ::_exit(127);
        if (memoryBytes > 0) {
            const rlimit limit{memoryBytes, memoryBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (descriptors) ::setrlimit(RLIMIT_NOFILE, descriptors);
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(errors, 2);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT})
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr); // the grader's threads block its stops
        ::execv(path, argv);
        *execError = errno != 0 ? errno : ENOEXEC;
        ::_exit(127);
    }
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

} // namespace

void SetChildDescriptorLimit(const rlimit& limit) {
    childDescriptors = limit;
    childDescriptorsSet = true;
}

void Children::Known(pid_t pid) {
    std::lock_guard lock(mutex_);
    pids_.push_back(pid);
    if (stopping_) KillGroup(pid);
    if (paused_) KillGroup(pid, SIGSTOP);
}

void Children::Forget(pid_t pid) {
    std::lock_guard lock(mutex_);
    pids_.erase(std::remove(pids_.begin(), pids_.end(), pid), pids_.end());
}

void Children::StopAll() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (pid_t pid : pids_)
        KillGroup(pid);
}

bool Children::Stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool Children::Running() {
    std::lock_guard lock(mutex_);
    return !pids_.empty();
}

void Children::PauseAll() {
    std::lock_guard lock(mutex_);
    paused_ = true;
    for (pid_t pid : pids_)
        KillGroup(pid, SIGSTOP);
}

void Children::ResumeAll() {
    std::lock_guard lock(mutex_);
    paused_ = false;
    for (pid_t pid : pids_)
        KillGroup(pid, SIGCONT);
}

// The process's standard output, piece by piece; while waiting for it, its standard error is
// read too (so that neither pipe fills and blocks it), and its processor time is watched: the
// process is killed once it has used its seconds and the grace, or has used none for as long
// (it is stuck) while the grader was awake to see it.
class Process::Pipes : public ByteSource {
public:
    Pipes(int output, int errors, pid_t pid, double seconds)
        : output_(output), errors_(errors), pid_(pid), most_(seconds + kGraceSeconds),
          looked_(std::chrono::steady_clock::now()) {
        if (::clock_getcpuclockid(pid, &clock_) != 0) clockKnown_ = false;
    }

    bool Next(std::string_view& bytes) override {
        while (output_.open()) {
            Pump();
            if (got_ > 0) {
                bytes = std::string_view(buffer_, got_);
                got_ = 0;
                return true;
            }
        }
        return false;
    }
    // Reads whatever is left on both pipes, up to their ends.
    void Drain() {
        while (output_.open() || errors_.open()) {
            Pump();
            got_ = 0;
        }
    }
    bool Overtime() const { return overtime_; }
    std::string& Errors() { return errorText_; }

private:
    // One wait for either pipe, then one read from each that is ready.
    void Pump() {
        pollfd fds[2] = {{output_.get(), POLLIN, 0}, {errors_.get(), POLLIN, 0}};
        if (::poll(fds, 2, Timeout()) < 0) return; // EINTR: poll again
        if (fds[1].revents != 0) ReadErrors();
        if (fds[0].revents != 0) ReadOutput();
    }

    // Milliseconds until the next look at the process's time, killing it once its time is
    // up; -1 after that.
    int Timeout() {
        if (overtime_) return -1;
        const auto now = std::chrono::steady_clock::now();
        // A wait that took much longer than asked: the grader was stopped, or not given the
        // processor. Only what was asked counts.
        const double awake = std::min(Seconds(now - looked_), (waited_ + 50) / 1000.0);
        looked_ = now;
        const double used = Used(awake);
        if (used > cpu_) {
            cpu_ = used;
            idle_ = 0;
        } else {
            idle_ += awake;
        }
        if (cpu_ >= most_ || idle_ >= most_) {
            overtime_ = true;
            KillGroup(pid_);
            return -1;
        }
        const double left = std::min(most_ - cpu_, most_ - idle_);
        // Clamped as a real first: a limit of 1e999 seconds leaves more than an int holds.
        waited_ = static_cast<int>(std::clamp(left * 1000 + 1, 1.0, double{kLookMs}));
        return waited_;
    }

    // The processor time the process has used; where that cannot be read, the time the grader
    // was awake since it started.
    double Used(double awake) {
        timespec time{};
        if (clockKnown_ && ::clock_gettime(clock_, &time) == 0)
            return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
        awakeTotal_ += awake;
        return awakeTotal_;
    }

    void ReadOutput() {
        const ssize_t got = ::read(output_.get(), buffer_, sizeof buffer_);
        if (got > 0)
            got_ = static_cast<size_t>(got);
        else if (got == 0 || errno != EINTR)
            output_.Close();
    }

    void ReadErrors() {
        char chunk[4096];
        const ssize_t got = ::read(errors_.get(), chunk, sizeof chunk);
        if (got > 0) {
            const size_t room = kErrorsKept - std::min(kErrorsKept, errorText_.size());
            errorText_.append(chunk, std::min(room, static_cast<size_t>(got)));
        } else if (got == 0 || errno != EINTR) {
            errors_.Close();
        }
    }

    Fd output_, errors_;
    pid_t pid_;
    double most_;       // seconds of processor time, grace included
    clockid_t clock_{}; // the process's processor time
    bool clockKnown_ = true;
    std::chrono::steady_clock::time_point looked_;
    int waited_ = 0;        // milliseconds the last wait asked for
    double cpu_ = 0;        // processor seconds seen so far
    double idle_ = 0;       // awake seconds since they last grew
    double awakeTotal_ = 0; // without the clock
    bool overtime_ = false;
    std::string errorText_;
    size_t got_ = 0;
    // One process at a time reads on a thread: its buffer is the thread's, not made anew.
    static thread_local char buffer_[1 << 16];
};

thread_local char Process::Pipes::buffer_[1 << 16];

Process::Process(const std::string& path, const std::vector<std::string>& args,
                 const ProcessLimits& limits, Children& children)
    : children_(children) {
    Start(path, args, limits);
}

void Process::Failed(int error) {
    end_.startErrno = error;
    end_.startError = rtl::FileErrorCause(error);
}

void Process::Start(const std::string& path, const std::vector<std::string>& args,
                    const ProcessLimits& limits) {
    int output[2], errors[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return Failed(errno);
    Fd outputRead(output[0]), outputWrite(output[1]);
    if (::pipe2(errors, O_CLOEXEC) != 0) return Failed(errno);
    Fd errorsRead(errors[0]), errorsWrite(errors[1]);
    static const Fd input(::open("/dev/null", O_RDONLY | O_CLOEXEC)); // every run's input
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    volatile int execError = 0;
    const ChildSetup setup{path.c_str(),       argv.data(),
                           input.get(),        outputWrite.get(),
                           errorsWrite.get(),  ::getpid(),
                           limits.memoryBytes, childDescriptorsSet ? &childDescriptors : nullptr,
                           &execError};
    pid_ = children_.Add([&] {
        const pid_t pid = ::vfork();
        if (pid == 0) setup.Run();
        if (pid > 0) ::setpgid(pid, pid); // so that a kill of the group reaches it at once
        return pid;
    });
    if (pid_ < 0) {
        if (children_.Stopping()) {
            end_.startError = "проверка остановлена";
            return;
        }
        return Failed(errno);
    }
    if (execError != 0) { // the runner never ran: the machine's failure, not the work's
        const int error = execError;
        children_.Forget(pid_);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return Failed(error);
    }
    end_.started = true;
    // The read ends go to Pipes; the write ends close here, so that the ends are seen.
    pipes_ = std::make_unique<Pipes>(outputRead.Release(), errorsRead.Release(), pid_,
                                     std::min(limits.seconds, 1e9));
}

Process::~Process() {
    if (pid_ > 0) {
        KillGroup(pid_);
        Wait();
    }
}

ByteSource& Process::Output() {
    return *pipes_;
}

ProcessEnd Process::Wait() {
    if (pid_ <= 0) return end_;
    pipes_->Drain();
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    children_.Forget(pid_); // before it is reaped, so that its id is never killed when reused
    int status = 0;
    rusage usage{};
    while (::wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    end_.milliseconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    end_.overtime = pipes_->Overtime();
    end_.errors = std::move(pipes_->Errors());
    if (WIFEXITED(status)) end_.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end_.signal = WTERMSIG(status);
    return end_;
}

} // namespace grade
