// A check of a program text without running it, for the editor's marks and ruscript-run
// --check: every lexical fault, every block without its closing keyword, and every fault of
// form that a run would report on reaching that text (an expected expression, a missing
// parenthesis or "=", a keyword missing after a condition, a token where no statement can
// start), all branches included; and for each block keyword and parenthesis, its partners.
// It never evaluates anything, so it finds no run-time error; a run still reports exactly
// what it reports. After a fault it goes on at the next line, so one mistake gives one mark.
// Linear in the text's length.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "interpreter/Errors.h"

namespace ruscript {

// One fault: its code (the text is ErrorText(Code)), where a run would report it and on which
// line, and the text it concerns, to underline ([Start, End), empty at the end of the text).
// A block without its closing keyword is reported at its opening keyword, where it is fixed
// (a run reports it at the end of the text).
struct CheckMark {
    ErrorCode Code = ErrorCode::UnexpectedStatement;
    int32_t Position = 0;
    int32_t Line = 1;
    int32_t Start = 0, End = 0;
    bool operator==(const CheckMark&) const = default;
};

// The keywords of one block, or a pair of parentheses: ЕСЛИ, ТОГДА, ИНАЧЕ..., КОНЕЦЕСЛИ;
// ПОКА, ЦИКЛ, КОНЕЦЦИКЛА; "(" and ")". Those that are missing are missing.
struct Partners {
    struct Span {
        int32_t Start, End; // End one past the token
        bool operator==(const Span&) const = default;
    };
    std::vector<Span> Members; // in the order of the text
};

struct CheckResult {
    std::vector<CheckMark> Marks; // in the order of the text
    std::vector<Partners> Groups;
};

// `text` is CP1251 with CR LF line breaks, as a run takes it. Deep nesting is checked as
// deep as the calling thread's stack allows; past that nothing more is said of the line.
CheckResult CheckText(std::string_view text);

} // namespace ruscript
