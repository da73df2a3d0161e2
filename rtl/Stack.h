// A thread with a stack of a chosen size, and where the current thread's stack ends, so that
// deep recursion can be stopped before it runs out.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <pthread.h>

namespace rtl {

// Runs `work` on a new thread whose stack holds `stackBytes`, or as much of it as the address
// space allows; where no thread can be had at all, on the caller's own stack. Join waits for it
// and rethrows whatever it threw; the destructor joins too.
class StackThread {
public:
    StackThread(size_t stackBytes, std::function<void()> work);
    ~StackThread();
    StackThread(const StackThread&) = delete;
    StackThread& operator=(const StackThread&) = delete;

    void Join();
    bool Finished() const noexcept { return finished_.load(std::memory_order_acquire); }

private:
    static void* Main(void* self);
    void Work() noexcept;

    std::function<void()> work_;
    std::exception_ptr error_;
    std::atomic<bool> finished_{false};
    pthread_t thread_{};
    bool joinable_ = false;
};

// The lowest usable address of the calling thread's stack, 0 when unknown.
const char* StackLowEnd();

} // namespace rtl
