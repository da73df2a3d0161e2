/*
 * Scores a run against the expected output as it arrives. Message takes the messages in order,
 * then End, called once, adds the missing messages, the result and the variables. Both count
 * matches in `same_` and pass mismatches to Differs, which keeps the first; Share and AllSame are
 * meaningful only after End.
 */
#include "cli/grade/Compare.h"

#include <algorithm>
#include <cmath>

#include "rtl/NumberText.h"

namespace grade {
namespace {

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The next word of `text` from `at`, blanks before it skipped; empty at the end.
std::string_view NextWord(std::string_view text, size_t& at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    const size_t start = at;
    while (at < text.size() && !IsBlank(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// `numbers` tells the caller whether both words parsed. With tolerance 0.001, 1000 and 1000.5 are
// the same (1.0005 allowed), but 0.1 and 0.2 are not (0.001 allowed).
bool SameNumber(std::string_view a, std::string_view b, double tolerance, bool& numbers) {
    double x = 0, y = 0;
    numbers = rtl::ParseNumber(a, x) == rtl::NumberParse::Ok &&
              rtl::ParseNumber(b, y) == rtl::NumberParse::Ok;
    return numbers && std::fabs(x - y) <= tolerance * std::max({1.0, std::fabs(x), std::fabs(y)});
}

bool SameWords(std::string_view expected, std::string_view got, const CompareRule& rule) {
    size_t a = 0, b = 0;
    for (;;) {
        std::string_view x = NextWord(expected, a), y = NextWord(got, b);
        // An empty word means that text has ended; they match only if both end together.
        if (x.empty() || y.empty()) return x.empty() && y.empty();
        bool numbers = false;
        if (rule.mode == CompareMode::Numbers && SameNumber(x, y, rule.tolerance, numbers))
            continue;
        // Two numbers too far apart differ whatever their spelling; other words must match byte
        // for byte.
        if (numbers || x != y) return false;
    }
}

} // namespace

bool CompareRule::Same(std::string_view expected, std::string_view got) const {
    if (mode == CompareMode::Exact) return expected == got;
    return SameWords(expected, got, *this);
}

// `expected` is held by reference and must outlive the comparison; the rule is copied.
Comparison::Comparison(const Expected& expected, const CompareRule& rule)
    : expected_(expected), rule_(rule) {}

void Comparison::Message(std::string_view text, int64_t line) {
    const uint64_t index = ++got_;
    if (index > expected_.messages.size()) {
        Differs({Difference::What::Message, index, {}, {}, std::string(text), line, true});
    } else if (rule_.Same(expected_.messages[index - 1], text)) {
        ++same_;
    } else {
        Differs({Difference::What::Message,
                 index,
                 {},
                 expected_.messages[index - 1],
                 std::string(text),
                 line});
    }
}

void Comparison::End(const std::optional<std::string>& result,
                     const std::vector<std::optional<std::string>>& vars) {
    // Only the first missing message is reported; the rest still lower the share through Items.
    if (got_ < expected_.messages.size())
        Differs({Difference::What::Message, got_ + 1, {}, expected_.messages[got_], {}, {}});
    if (expected_.result) {
        if (result && rule_.Same(*expected_.result, *result))
            ++same_;
        else
            Differs({Difference::What::Result, 0, {}, *expected_.result, result, {}});
    }
    for (size_t i = 0; i < expected_.vars.size(); ++i) {
        const ShownVar& want = expected_.vars[i];
        const std::optional<std::string> got = i < vars.size() ? vars[i] : std::nullopt;
        if (got && rule_.Same(want.value, *got))
            ++same_;
        else
            Differs({Difference::What::Variable, 0, want.name, want.value, got, {}});
    }
}

uint64_t Comparison::Items() const {
    // Surplus messages count as items: 3 expected and 5 printed, with a result and 2 variables,
    // make 8, of which at most 6 can match.
    return std::max<uint64_t>(got_, expected_.messages.size()) + (expected_.result ? 1 : 0) +
           expected_.vars.size();
}

double Comparison::Share() const {
    const uint64_t items = Items();
    return items == 0 ? 1.0 : static_cast<double>(same_) / static_cast<double>(items);
}

void Comparison::Differs(Difference difference) {
    if (first_) return;
    difference.expected = Shortened(difference.expected);
    if (difference.got) difference.got = Shortened(*difference.got);
    first_ = std::move(difference);
}

std::string Shortened(std::string_view utf8, size_t most) {
    size_t characters = 0;
    for (size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) continue; // inside one
        // Cuts at the start of the first character beyond `most`, so a text of exactly `most`
        // characters stays whole.
        if (characters++ == most) return std::string(utf8.substr(0, at)) + "...";
    }
    return std::string(utf8);
}

} // namespace grade
