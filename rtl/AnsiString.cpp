/*
 * Gives Exception its message in both encodings and builds the range error and the decimal integer
 * text it uses.
 */
#include "rtl/AnsiString.h"

#include <charconv>

#include "rtl/CodePage.h"
#include "rtl/Exception.h"

namespace rtl {

// The base is initialised before message_, so the UTF-8 copy is made before the text is moved
// away.
Exception::Exception(AnsiString message)
    : Error(Cp1251ToUtf8(message)), message_(std::move(message)) {}

void RaiseRangeError(int64_t index, size_t length) {
    throw ERangeError(Utf8ToCp1251("Ошибка проверки диапазона: индекс ") + IntToStr(index) +
                      Utf8ToCp1251(", длина ") + IntToStr(static_cast<int64_t>(length)));
}

AnsiString IntToStr(int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec; // 24 bytes hold every 64-bit integer
    return AnsiString(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

} // namespace rtl
