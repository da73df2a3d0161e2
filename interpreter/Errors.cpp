#include "interpreter/Errors.h"

#include <algorithm>

#include "rtl/CodePage.h"

namespace ruscript {

std::array<AnsiString, kErrorCount> ErrorMessages;

void BuildErrorMessages() {
    const std::string_view ifPrefix = "В условном операторе нет зарезервированного слова ";
    const std::string_view loopPrefix = "В операторе цикла нет зарезервированного слова ";
    auto quoted = [](std::string_view prefix, std::string_view word) {
        return std::string(prefix) + '"' + std::string(word) + '"';
    };
    const std::array<std::string, kErrorCount> texts = {
        "Ожидается открывающая скобка",
        "Неизвестная переменная",
        "Пропущен конец строки",
        "Пропущен конец комментария",
        "Неожиданый символ",
        "Пропущен оператор или точка с запятой",
        "Недопустимая операция",
        "Ожидается оператор присваивания",
        "Неожиданный оператор",
        quoted(ifPrefix, "ТОГДА"),
        quoted(ifPrefix, "КОНЕЦЕСЛИ"),
        quoted(loopPrefix, "ЦИКЛ"),
        quoted(loopPrefix, "КОНЕЦЦИКЛА"),
        "Ожидается выражение",
        "",
        "",
        "",
        "Ожидается закрывающая скобка",
        "",
        "",
    };
    for (int code = 0; code < kErrorCount; ++code)
        ErrorMessages[code] = rtl::Utf8ToCp1251(texts[code]);
}

void DestroyErrorMessages() {
    for (auto& text : ErrorMessages)
        text = AnsiString();
}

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
    size_t limit = std::min<size_t>(static_cast<size_t>(position), text.size());
    for (size_t at = text.find("\r\n"); at != std::string_view::npos && at < limit;
         at = text.find("\r\n", at + 2))
        ++line;
    return line;
}

} // namespace ruscript
