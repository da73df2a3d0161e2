/*
 * Puts a finished grade into words: a short status name for the records and a Russian sentence for
 * the submission's line. Verdict chooses the sentence by status and calls DifferenceText for a
 * wrong answer. Which optional fields must be set depends on the status, and they are read without
 * a check.
 */
#include "cli/grade/Grade.h"

#include <charconv>

namespace grade {
namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string Score(double score) {
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale: 0.5 gives "0.5".
    auto [end, error] = std::to_chars(text, text + sizeof text, score);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}

} // namespace

const char* StatusName(Status status) {
    switch (status) {
    case Status::Right: return "right";
    case Status::Wrong: return "wrong";
    case Status::Fault: return "fault";
    case Status::Time: return "time";
    case Status::Steps: return "steps";
    case Status::Unreadable: return "unreadable";
    case Status::Crash: return "crash";
    }
    return "";
}

std::string DifferenceText(const Difference& d) {
    switch (d.what) {
    case Difference::What::Message: {
        const std::string head = "сообщение " + std::to_string(d.index) + ": ";
        if (d.missingExpected) return head + "лишнее, получено " + Quoted(*d.got);
        // Messages are numbered from 1, so when the third is the first one absent, `index` is 3
        // and the submission gave 2.
        if (!d.got)
            return head + "ожидалось " + Quoted(d.expected) +
                   ", сообщений всего: " + std::to_string(d.index - 1);
        return head + "ожидалось " + Quoted(d.expected) + ", получено " + Quoted(*d.got);
    }
    case Difference::What::Result:
        return "результат: ожидалось " + Quoted(d.expected) + ", " +
               (d.got ? "получено " + Quoted(*d.got) : std::string("результата нет"));
    case Difference::What::Variable: // its value shows a string in quotes already
        return "переменная " + d.name + ": ожидалось " + d.expected + ", " +
               (d.got ? "получено " + *d.got : std::string("такой переменной нет"));
    }
    return "";
}

std::string Verdict(const Grade& grade) {
    std::string text;
    switch (grade.status) {
    case Status::Right: return "верно";
    // Wrong needs `difference` set, as Fault below needs `fault`; Judge fills both from the
    // comparison and the run's report.
    case Status::Wrong: text = "неверно: " + DifferenceText(*grade.difference); break;
    case Status::Fault:
        text = "ошибка: Строка " + std::to_string(grade.fault->line) + ": " + grade.fault->text;
        break;
    case Status::Time: text = "превышено время"; break;
    case Status::Steps: text = "превышено число шагов"; break;
    case Status::Unreadable: return "не читается: " + grade.why;
    case Status::Crash: return "сбой: " + grade.why;
    }
    // Right, Unreadable and Crash have returned by now, so a share is shown only after a wrong
    // answer, a fault or a limit.
    if (grade.partial) text += " (оценка " + Score(grade.score) + ")";
    return text;
}

} // namespace grade
