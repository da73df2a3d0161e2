// One variable of a run: its name as the lexer gave it (upper case) and its value. What a run
// shows its host and leaves behind is a list of these, in order of creation.
#pragma once

#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/Variant.h"

namespace ruscript {

using rtl::AnsiString;
using rtl::Variant;

struct TVar {
    AnsiString Name;
    Variant Value;
};

// A copy with bytes of its own: a string's copy shares its buffer, and the count of its
// sharers is one thread's to keep, so what another thread holds on to is copied so.
Variant OwnCopy(const Variant& value);
std::vector<TVar> OwnCopy(const std::vector<TVar>& vars);

} // namespace ruscript
