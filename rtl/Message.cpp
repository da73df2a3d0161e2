#include "rtl/Message.h"

#include <cstdio>

#include "rtl/CodePage.h"

namespace rtl {
namespace {

// With no front end installed, a message goes to standard error.
void ToStandardError(const AnsiString& text) {
    std::string utf8 = Cp1251ToUtf8(text) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

MessageHook& CurrentHook() {
    static MessageHook hook = ToStandardError;
    return hook;
}

} // namespace

void ShowMessage(const AnsiString& text) {
    CurrentHook()(text);
}

ScopedMessageHook::ScopedMessageHook(MessageHook hook) : previous_(std::move(CurrentHook())) {
    CurrentHook() = std::move(hook);
}

ScopedMessageHook::~ScopedMessageHook() {
    CurrentHook() = std::move(previous_);
}

} // namespace rtl
