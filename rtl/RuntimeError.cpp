/*
 * Builds the message for a library error from a fixed text and an optional subject, and throws it
 * as an ERuntimeError that carries the same id.
 */
#include "rtl/RuntimeError.h"

#include "rtl/CodePage.h"

namespace rtl {
namespace {

constexpr size_t kSubjectLimit = 40;

// Counts bytes, which are characters in CP1251: 40 pass unchanged, while 41 become 40 plus the
// dots, 43 in all.
std::string Shortened(std::string_view subject) {
    if (subject.size() <= kSubjectLimit) return std::string(subject);
    return std::string(subject.substr(0, kSubjectLimit)) + "...";
}

// The texts in UTF-8 with {} for the subject; converted when an error is made.
std::string_view Template(RtlError id) {
    switch (id) {
    case RtlError::NotANumber: return "'{}' не является числом";
    case RtlError::DivisionByZero: return "Деление на ноль";
    case RtlError::Overflow: return "Переполнение при вычислении";
    case RtlError::OutOfIntegerRange: return "Значение {} вне диапазона целых чисел";
    case RtlError::FractionalPower: return "Дробная степень отрицательного числа";
    case RtlError::NotABoolean: return "'{}' не является логическим значением";
    case RtlError::NestingTooDeep: return "Слишком глубокая вложенность";
    case RtlError::Interrupted: return "Выполнение прервано";
    case RtlError::OutOfMemory: return "Недостаточно памяти";
    }
    return "";
}

} // namespace

AnsiString RuntimeErrorText(RtlError id, std::string_view subject) {
    // Convert before inserting: the subject is already CP1251 and would be misread as UTF-8. A
    // text without {} ignores the subject.
    std::string text = Utf8ToCp1251(Template(id)).TakeBytes();
    if (auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, Shortened(subject));
    return AnsiString(std::move(text));
}

void RaiseRuntimeError(RtlError id, std::string_view subject) {
    throw ERuntimeError(id, RuntimeErrorText(id, subject));
}

} // namespace rtl
