// ShowMessage: a modal box with a text and OK. The front end installs how it is shown (the
// window's box, the runner's output, a test's recorder); the call returns once it is closed.
#pragma once

#include <functional>
#include <string>

namespace rtl {

using MessageHook = std::function<void(const std::string& text)>; // text in CP1251

void ShowMessage(const std::string& text);

// Installs a hook for its lifetime and puts the previous one back afterwards.
class ScopedMessageHook {
public:
    explicit ScopedMessageHook(MessageHook hook);
    ~ScopedMessageHook();
    ScopedMessageHook(const ScopedMessageHook&) = delete;
    ScopedMessageHook& operator=(const ScopedMessageHook&) = delete;

private:
    MessageHook previous_;
};

} // namespace rtl
