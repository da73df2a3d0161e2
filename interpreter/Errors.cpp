#include "interpreter/Errors.h"

#include <algorithm>

#include "interpreter/State.h"
#include "rtl/CodePage.h"

namespace ruscript {

AnsiString LineLabel(int32_t line) {
    return rtl::Utf8ToCp1251("Строка ") + rtl::IntToStr(line);
}

AnsiString FaultMessage(int32_t line, const AnsiString& text) {
    return LineLabel(line) + AnsiString("\r\n") + text;
}

EInterpError::EInterpError(const State& s, ErrorCode code, int32_t position)
    : EInterpError(code, position, LineOf(s, position)) {}

EInterpError::EInterpError(ErrorCode code, int32_t position, int32_t line)
    : Exception(FaultMessage(line, ErrorText(code))), Code(static_cast<int32_t>(code)),
      Position(position) {}

void RaiseInterpError(const State& s, ErrorCode code, int32_t position) {
    throw EInterpError(s, code, position);
}

int32_t LineOfPos(std::string_view text, int32_t position) {
    int32_t line = 1;
    if (position <= 0) return line;
    // Pairs starting at p = 1..position, i.e. at 0-based index < position.
    // Only the text up to the position is searched (one byte past it, for a pair that starts
    // just before it): a fault early in a long text is placed in no time.
    size_t limit = std::min<size_t>(static_cast<size_t>(position), text.size());
    const std::string_view head = text.substr(0, limit + 1);
    for (size_t at = head.find("\r\n"); at != std::string_view::npos && at < limit;
         at = head.find("\r\n", at + 2))
        ++line;
    return line;
}

} // namespace ruscript
