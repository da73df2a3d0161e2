#include "rtl/Stack.h"

#include <exception>
#include <pthread.h>

namespace rtl {
namespace {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr error;
};

void* RunJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    try {
        (*job->work)();
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}

// Owns a pthread attribute object.
class ThreadAttributes {
public:
    ThreadAttributes() { pthread_attr_init(&attr_); }
    ~ThreadAttributes() { pthread_attr_destroy(&attr_); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    pthread_attr_t* get() { return &attr_; }

private:
    pthread_attr_t attr_;
};

} // namespace

void RunOnStack(size_t stackBytes, const std::function<void()>& work) {
    constexpr size_t kSmallest = size_t{1} << 20;
    Job job{&work, nullptr};
    pthread_t thread;
    // Where the address space is limited, a smaller stack still runs the work: its depth
    // guard then stops deep nesting sooner.
    for (size_t size = stackBytes;; size /= 2) {
        ThreadAttributes attr;
        if (pthread_attr_setstacksize(attr.get(), size) == 0 &&
            pthread_create(&thread, attr.get(), RunJob, &job) == 0)
            break;
        if (size / 2 < kSmallest) {
            work(); // no thread to be had: the caller's own stack, guarded the same way
            return;
        }
    }
    pthread_join(thread, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

const char* StackLowEnd() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
    void* low = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &low, &size);
    size_t guard = 0;
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    return rc == 0 ? static_cast<const char*>(low) + guard : nullptr;
}

size_t StackBytesLeft() {
    const char* low = StackLowEnd();
    char here;
    return low && &here > low ? static_cast<size_t>(&here - low) : 0;
}

} // namespace rtl
