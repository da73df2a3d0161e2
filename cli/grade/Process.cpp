#include "cli/grade/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <streambuf>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "cli/grade/Fd.h"
#include "rtl/TextFile.h"

namespace grade {
namespace {

constexpr size_t kErrorsKept = 4096;
constexpr auto kGrace = std::chrono::seconds(1);

void KillGroup(pid_t pid) {
    if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL); // before its setpgid
}

// What the new process does before it becomes the runner. It is made with vfork, sharing the
// grader's memory until it execs: so it makes only system calls, and writes nothing but errno.
// (A fork would copy the grader's page tables and make every page the grader then writes a
// copy of its own: most of the grader's time, with many runs starting at once.)
struct ChildSetup {
    const char* path;
    char* const* argv;
    int input, output, errors;
    pid_t parent;
    uint64_t memoryBytes;

    [[noreturn]] void Run() const {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // no orphan, however the grader ends
        if (::getppid() != parent) ::_exit(127);
        if (memoryBytes > 0) {
            const rlimit limit{memoryBytes, memoryBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::dup2(input, 0);
        ::dup2(output, 1);
        ::dup2(errors, 2);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr); // the grader's threads block its stops
        ::execv(path, argv);
        ::_exit(127);
    }
};

} // namespace

void Children::Known(pid_t pid) {
    std::lock_guard lock(mutex_);
    pids_.push_back(pid);
    if (stopping_) KillGroup(pid);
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

// The process's standard output as a stream; while waiting for it, its standard error is read
// too (so that neither pipe fills and blocks it) and the process is killed when its time is up.
class Process::Pipes : public std::streambuf {
public:
    Pipes(int output, int errors, pid_t pid, std::chrono::steady_clock::time_point deadline)
        : output_(output), errors_(errors), pid_(pid), deadline_(deadline) {}

    // Reads whatever is left on both pipes, up to their ends.
    void Drain() {
        while (output_.open() || errors_.open()) {
            setg(buffer_, buffer_, buffer_);
            Pump();
        }
    }
    bool Overtime() const { return overtime_; }
    std::string& Errors() { return errorText_; }

protected:
    int_type underflow() override {
        while (gptr() == egptr() && output_.open())
            Pump();
        return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

private:
    // One wait for either pipe, then one read from each that is ready.
    void Pump() {
        pollfd fds[2] = {{output_.get(), POLLIN, 0}, {errors_.get(), POLLIN, 0}};
        if (::poll(fds, 2, Timeout()) < 0) return; // EINTR: poll again
        if (fds[1].revents != 0) ReadErrors();
        if (fds[0].revents != 0) ReadOutput();
    }

    // Milliseconds until the deadline, killing the process once it has passed; -1 after that.
    int Timeout() {
        if (overtime_) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline_ - std::chrono::steady_clock::now());
        if (left.count() > 0) return static_cast<int>(std::min<int64_t>(left.count(), 60'000));
        overtime_ = true;
        KillGroup(pid_);
        return -1;
    }

    void ReadOutput() {
        const ssize_t got = ::read(output_.get(), buffer_, sizeof buffer_);
        if (got > 0)
            setg(buffer_, buffer_, buffer_ + got);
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
    std::chrono::steady_clock::time_point deadline_;
    bool overtime_ = false;
    std::string errorText_;
    // One process at a time reads on a thread: its buffer is the thread's, not made anew.
    static thread_local char buffer_[1 << 16];
};

thread_local char Process::Pipes::buffer_[1 << 16];

Process::Process(const std::string& path, const std::vector<std::string>& args,
                 const ProcessLimits& limits, Children& children)
    : children_(children) {
    Start(path, args, limits);
}

void Process::Start(const std::string& path, const std::vector<std::string>& args,
                    const ProcessLimits& limits) {
    int output[2], errors[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        end_.startError = rtl::FileErrorCause(errno);
        return;
    }
    Fd outputRead(output[0]), outputWrite(output[1]);
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        end_.startError = rtl::FileErrorCause(errno);
        return;
    }
    Fd errorsRead(errors[0]), errorsWrite(errors[1]);
    static const Fd input(::open("/dev/null", O_RDONLY | O_CLOEXEC)); // every run's input
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const ChildSetup setup{path.c_str(),      argv.data(), input.get(),       outputWrite.get(),
                           errorsWrite.get(), ::getpid(),  limits.memoryBytes};
    start_ = std::chrono::steady_clock::now();
    pid_ = children_.Add([&] {
        const pid_t pid = ::vfork();
        if (pid == 0) setup.Run();
        if (pid > 0) ::setpgid(pid, pid); // so that a kill of the group reaches it at once
        return pid;
    });
    if (pid_ < 0) {
        end_.startError =
            children_.Stopping() ? "проверка остановлена" : rtl::FileErrorCause(errno);
        return;
    }
    end_.started = true;
    const auto time = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::min(limits.seconds, 1e9)));
    // The read ends go to Pipes; the write ends close here, so that the ends are seen.
    pipes_ = std::make_unique<Pipes>(outputRead.Release(), errorsRead.Release(), pid_,
                                     start_ + time + kGrace);
    output_ = std::make_unique<std::istream>(pipes_.get());
}

Process::~Process() {
    if (pid_ > 0) {
        KillGroup(pid_);
        Wait();
    }
}

std::istream& Process::Output() {
    return *output_;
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
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start_;
    end_.milliseconds = ms.count();
    end_.overtime = pipes_->Overtime();
    end_.errors = std::move(pipes_->Errors());
    if (WIFEXITED(status)) end_.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end_.signal = WTERMSIG(status);
    return end_;
}

} // namespace grade
