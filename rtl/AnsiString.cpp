#include "rtl/AnsiString.h"

#include <charconv>

#include "rtl/CodePage.h"

namespace rtl {

void RaiseRangeError(int64_t index, size_t length) {
    throw ERangeError(Utf8ToCp1251("Ошибка проверки диапазона: индекс " + IntToStr(index) +
                                   ", длина " + IntToStr(static_cast<int64_t>(length))));
}

AnsiString IntToStr(int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec; // 24 bytes hold every 64-bit integer
    return AnsiString(buffer, end);
}

} // namespace rtl
