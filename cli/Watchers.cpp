#include "cli/Watchers.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/time.h>
#include <unistd.h>

#include "cli/CommandLine.h"

namespace cli {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach only what is global.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
std::atomic<bool>* stopFlag = nullptr;
std::atomic<int> caught{0}; // lock-free, so a handler may set it
int wake[2] = {-1, -1};     // a pipe: its read end turns readable at the stop
struct sigaction previous[std::size(kStopSignals)];

void MakeWake(std::atomic<bool>& stop) {
    stopFlag = &stop;
    if (wake[0] < 0 && ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
}

// Only what a signal handler may do: an atomic store and a write that cannot block.
void StopNow() {
    const int saved = errno;
    if (stopFlag) stopFlag->store(true);
    if (wake[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(wake[1], "!", 1);
    }
    errno = saved;
}

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal); // the first, on whichever thread it lands
    StopNow();
}

extern "C" void OnTimeUp(int) {
    StopNow();
}

// No SA_RESTART: a write or a wait that the signal interrupts returns, so that the program
// can look at its stop flag.
struct sigaction Handler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return action;
}

} // namespace

int StopWake() {
    return wake[0];
}

TimeLimit::TimeLimit(std::atomic<bool>& stop, double seconds, Clock clock)
    : timer_(clock == Wall ? ITIMER_REAL : ITIMER_PROF),
      signal_(clock == Wall ? SIGALRM : SIGPROF) {
    if (!(seconds > 0) || seconds >= kNoTimeLimit) return; // past it there is no limit
    MakeWake(stop);
    const struct sigaction action = Handler(OnTimeUp);
    sigaction(signal_, &action, &previous_);
    itimerval timer{};
    const double whole = std::floor(seconds);
    timer.it_value.tv_sec = static_cast<time_t>(whole);
    timer.it_value.tv_usec = static_cast<suseconds_t>(std::ceil((seconds - whole) * 1e6));
    if (timer.it_value.tv_usec >= 1'000'000) {
        ++timer.it_value.tv_sec;
        timer.it_value.tv_usec = 0;
    }
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) timer.it_value.tv_usec = 1;
    armed_ = true;
    if (setitimer(timer_, &timer, nullptr) != 0) StopNow(); // a limit it cannot keep
}

TimeLimit::~TimeLimit() {
    if (!armed_) return;
    const itimerval off{};
    setitimer(timer_, &off, nullptr);
    sigaction(signal_, &previous_, nullptr);
}

StopOnSignals::StopOnSignals(std::atomic<bool>& stop) {
    MakeWake(stop);
    const struct sigaction action = Handler(OnStopSignal);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) continue; // ignored by whoever started us
        sigaction(kStopSignals[i], &action, nullptr);
    }
}

StopOnSignals::~StopOnSignals() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &previous[i], nullptr);
}

int StopOnSignals::Caught() {
    return caught.load();
}

} // namespace cli
