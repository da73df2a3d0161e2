// ShowMessage: the platform's modal box with a text and OK. RunProgram's own host shows its
// messages through it; a front end installs how it is shown (the window's box, a test's
// recorder), and the call returns once it is closed.
#pragma once

#include <functional>

#include "rtl/AnsiString.h"

namespace rtl {

using MessageHook = std::function<void(const AnsiString& text)>;

void ShowMessage(const AnsiString& text);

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
