/*
 * Puts a grade into words and numbers for the reports. Verdict builds the whole phrase, taking the
 * first difference from DifferenceText and a partial score from ScoreText, which rounds through
 * ScoreValue so that the text and the number agree.
 */
#include "cli/grade/Grade.h"

#include <algorithm>
#include <cmath>

namespace grade {
namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

double ScoreValue(double score) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(score > 0)) return 0;
    if (score >= 1) return 1;
    // The cap keeps a near miss below 1: 0.99996 rounds to 10000 ten-thousandths and is held at
    // 9999, giving 0.9999.
    const double tenThousandths = std::min(9999.0, std::round(score * 10000));
    return tenThousandths / 10000;
}

double Tenths(double ms) {
    return std::round(ms * 10) / 10;
}

std::string MillisecondsText(double ms, char point) {
    // Counted in whole tenths, so the rounding carries into the integer part: 9.96 becomes 100
    // tenths and prints as 10, without a fraction.
    const auto tenths = static_cast<long long>(std::llround(std::max(0.0, ms) * 10));
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += point + std::to_string(tenths % 10);
    return text;
}

std::string ScoreText(double score, char point) {
    const auto tenThousandths = static_cast<int>(std::lround(ScoreValue(score) * 10000));
    std::string text = std::to_string(tenThousandths / 10000);
    int fraction = tenThousandths % 10000;
    if (fraction == 0) return text;
    std::string digits = std::to_string(fraction);
    // Leading zeros are put back before the trailing ones go: 0.05 is 500, then "0500", then "05".
    // The fraction is not zero here, so the loop below stops at a digit.
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0')
        digits.pop_back();
    return text + point + digits;
}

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

const char* WhatName(Difference::What what) {
    switch (what) {
    case Difference::What::Message: return "message";
    case Difference::What::Result: return "result";
    case Difference::What::Variable: return "variable";
    }
    return "";
}

std::string DifferenceText(const Difference& d) {
    switch (d.what) {
    case Difference::What::Message: {
        const std::string head = "сообщение " + std::to_string(d.index) + ": ";
        // A message too many must carry its text in `got`, which is read here without a check.
        if (d.missingExpected) return head + "лишнее, получено " + Quoted(*d.got);
        // Messages are numbered from 1, so when the third is the first one lacking, two were
        // printed.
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

// Wrong needs `difference` set and Fault needs `fault`, as both are dereferenced unchecked. Right,
// Unreadable and Crash return at once and so never show a share, even with `partial` set.
std::string Verdict(const Grade& grade, char point) {
    std::string text;
    switch (grade.status) {
    case Status::Right: return "верно";
    case Status::Wrong: text = "неверно: " + DifferenceText(*grade.difference); break;
    case Status::Fault:
        text = "ошибка: Строка " + std::to_string(grade.fault->line) + ": " + grade.fault->text;
        break;
    case Status::Time: text = "превышено время"; break;
    case Status::Steps: text = "превышено число шагов"; break;
    case Status::Unreadable: return "не читается: " + grade.why;
    case Status::Crash: return "сбой: " + grade.why;
    }
    if (grade.partial) text += " (оценка " + ScoreText(grade.score, point) + ")";
    return text;
}

} // namespace grade
