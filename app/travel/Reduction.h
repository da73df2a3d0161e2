// A statement with the parts of it computed so far replaced by their values, as stepping into
// values shows it in place: `s + ЦЕЛ(n / 10) * 2`, then `12 + ЦЕЛ(n / 10) * 2`, ...,
// `12 + 18142`, `18154`. The values are those the recording's stepping found, in the order
// produced; an operation's text holds the texts of its operands, or lies apart from what came
// before, so the latest values that hold no later one are the ones shown.
#pragma once

#include <QString>
#include <string_view>

#include "interpreter/Recording.h"

namespace app {

struct Reduced {
    QString text; // blanks and line breaks of the statement's text as one space
    // The part about to be computed: the next value's text, [start, end) of `text`; none
    // (-1) after the statement's last value.
    int underlineStart = -1, underlineEnd = -1;
};

// How much of one value the frame writes, and of the whole.
constexpr size_t kLongestReducedValue = 40;
constexpr int kLongestReduced = 400;

// The statement `values.Start` to `values.End` of `program` after its first `computed` values.
Reduced Reduce(std::string_view program, const ruscript::Recording::StatementValues& values,
               size_t computed);

} // namespace app
