// The interpreter's own faults: a code, the position where it is reported, and the message
// "Строка N" CR LF text, built from the run's Source when the error is made.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "interpreter/Cp1251Literal.h"
#include "rtl/AnsiString.h"
#include "rtl/Exception.h"

namespace ruscript {

using rtl::AnsiString;

struct State;

enum class ErrorCode : int32_t {
    ExpectedOpenParen = 0,
    UnknownVariable = 1,
    UnterminatedString = 2,
    UnterminatedComment = 3,
    UnexpectedChar = 4,
    MissingOperatorOrSemicolon = 5, // never raised
    InvalidOperation = 6,           // never raised
    ExpectedAssignment = 7,
    UnexpectedStatement = 8,
    MissingThen = 9,
    MissingEndIf = 10,
    MissingLoop = 11,
    MissingEndLoop = 12,
    ExpectedExpression = 13,
    ExpectedCloseParen = 17,
};

constexpr int kErrorCount = 20;

// The fault texts by code (CP1251).
inline constexpr std::array<std::string_view, kErrorCount> ErrorMessages = {
    Cp1251<"Ожидается открывающая скобка">,
    Cp1251<"Неизвестная переменная">,
    Cp1251<"Пропущен конец строки">,
    Cp1251<"Пропущен конец комментария">,
    Cp1251<"Неожиданый символ">,
    Cp1251<"Пропущен оператор или точка с запятой">,
    Cp1251<"Недопустимая операция">,
    Cp1251<"Ожидается оператор присваивания">,
    Cp1251<"Неожиданный оператор">,
    Cp1251<"В условном операторе нет зарезервированного слова \"ТОГДА\"">,
    Cp1251<"В условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\"">,
    Cp1251<"В операторе цикла нет зарезервированного слова \"ЦИКЛ\"">,
    Cp1251<"В операторе цикла нет зарезервированного слова \"КОНЕЦЦИКЛА\"">,
    Cp1251<"Ожидается выражение">,
    "",
    "",
    "",
    Cp1251<"Ожидается закрывающая скобка">,
    "",
    "",
};

inline AnsiString ErrorText(ErrorCode code) {
    return AnsiString(ErrorMessages[static_cast<size_t>(code)]);
}

// "Строка N": how every text of a run names a line.
AnsiString LineLabel(int32_t line);
// The one format of a fault's message: LineLabel, CR LF, the text.
AnsiString FaultMessage(int32_t line, const AnsiString& text);

class EInterpError : public rtl::Exception {
public:
    // The line is that of `position` in the run's Source (LineOf).
    EInterpError(const State& s, ErrorCode code, int32_t position);
    EInterpError(ErrorCode code, int32_t position, int32_t line);
    int32_t Code;
    int32_t Position;
};

[[noreturn]] void RaiseInterpError(const State& s, ErrorCode code, int32_t position);

// 1 plus the number of CR LF pairs that begin at or before `position`.
int32_t LineOfPos(std::string_view text, int32_t position);

} // namespace ruscript
