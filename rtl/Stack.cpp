#include "rtl/Stack.h"

#include <utility>

#include "rtl/Sanitizer.h"
#if defined(__EMSCRIPTEN__)
#include <emscripten/stack.h>
#endif

namespace rtl {
namespace {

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

constexpr size_t kSmallestStack = size_t{1} << 20;

} // namespace

#if defined(RUSCRIPT_ADDRESS_SANITIZER)
// Past the nesting bound a fault is thrown over 64 MiB deep under the sanitizers, deeper than
// AddressSanitizer cleans a stack that an exception unwinds: its __asan_handle_no_return gives
// up ("ASan is ignoring requested __asan_handle_no_return") and leaves the unwound frames'
// redzones marked. Our frames mark their own anew when called; what reads the stale marks is
// that same function, on its next call, through the sigaltstack interceptor's check of its
// own local, and it reports a stack-buffer-overflow of its own making. Suppressing that one
// check keeps the reports sound: nothing of ours calls sigaltstack. Here, since every program
// that runs deep stacks has this file.
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_name:sigaltstack\n";
}
#endif

StackThread::StackThread(size_t stackBytes, std::function<void()> work) : work_(std::move(work)) {
    // Where the address space is limited, a smaller stack still runs the work: the run's depth
    // guard then stops deep nesting sooner.
    for (size_t size = stackBytes; size >= kSmallestStack; size /= 2) {
        ThreadAttributes attr;
        if (pthread_attr_setstacksize(attr.get(), size) == 0 &&
            pthread_create(&thread_, attr.get(), Main, this) == 0) {
            joinable_ = true;
            return;
        }
    }
    Work(); // no thread to be had: the caller's own stack, guarded the same way
}

StackThread::~StackThread() {
    if (joinable_) pthread_join(thread_, nullptr);
}

void StackThread::Join() {
    if (joinable_) {
        pthread_join(thread_, nullptr);
        joinable_ = false;
    }
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void* StackThread::Main(void* self) {
    static_cast<StackThread*>(self)->Work();
    return nullptr;
}

void StackThread::Work() noexcept {
    try {
        work_();
    } catch (...) {
        error_ = std::current_exception();
    }
    finished_.store(true, std::memory_order_release);
}

const char* StackLowEnd() {
#if defined(__EMSCRIPTEN__)
    // WebAssembly's own stack in linear memory, the one whose addresses a frame has; emscripten's
    // pthread_getattr_np gives no stack. (Calls also take the JavaScript engine's stack, which
    // nothing can read: the nesting bound is chosen to fit it, see State.h.)
    return reinterpret_cast<const char*>(emscripten_stack_get_end());
#else
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
    void* low = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &low, &size);
    size_t guard = 0;
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    return rc == 0 ? static_cast<const char*>(low) + guard : nullptr;
#endif
}

} // namespace rtl
