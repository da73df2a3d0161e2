// The run's CP1251 text as Qt's string, for everything the window shows of it.
#pragma once

#include <QString>

#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"

namespace app {

inline QString ToQt(const rtl::AnsiString& cp1251) {
    return QString::fromStdU16String(rtl::Cp1251ToUtf16(cp1251));
}

} // namespace app
