// The system's error numbers in Russian, for every text a program of ours shows: the
// system's own strerror is English, and never shown.
#pragma once

#include <string>

namespace rtl {

// What the error number `error` (errno) means, in a few lower-case Russian words; a number
// with no text of ours is "системная ошибка N".
std::string SystemErrorText(int error);

} // namespace rtl
