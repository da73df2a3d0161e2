/*
 * Grades a run against the expected messages, result and variables while their texts arrive in
 * pieces. Begin opens an item and picks what it is matched with, Text feeds the pieces, and End
 * closes it; current_ and match_ carry the open item between these calls. Messages are paired by
 * order and judged as they close, while values are only stored, since Finish decides whether they
 * count. Share is therefore complete only after Finish, which must run once: a second call would
 * count the matching values again.
 */
#include "cli/grade/Compare.h"

#include <algorithm>

namespace grade {

// Keeps the first kMost items and only counts the rest, so the log stays bounded however much a
// run prints.
void ItemLog::Add(ItemOutcome item) {
    if (items.size() < kMost)
        items.push_back(std::move(item));
    else
        ++more;
}

Comparison::Comparison(const Expected& expected, const CompareRule& rule, ItemLog* log)
    : expected_(expected), rule_(rule), log_(log), vars_(expected.vars.size()) {
    for (size_t i = 0; i < expected.vars.size(); ++i)
        varIndex_.emplace(expected.vars[i].name, i);
}

void Comparison::Begin(bool message, bool result, std::string_view name, std::string_view kind) {
    current_ = Current::None;
    quoted_ = kind == "string";
    if (message) {
        current_ = Current::Message;
        // index is zero-based here, while got_ becomes the one-based number End reports. With two
        // messages expected, the third has index 2 and is matched with nullopt.
        const uint64_t index = got_++;
        match_.emplace(rule_, index < expected_.messages.size()
                                  ? std::optional<std::string_view>(expected_.messages[index])
                                  : std::nullopt);
        quoted_ = false;
        return;
    }
    if (result) {
        // An unexpected result, like a variable nobody asked about below, leaves current_ at None,
        // so the Text and End that follow do nothing.
        if (!expected_.result) return;
        current_ = Current::Result;
        match_.emplace(rule_, *expected_.result);
        quoted_ = false; // the result line shows a string as it is
        return;
    }
    const auto found = varIndex_.find(std::string(name));
    if (found == varIndex_.end()) return;
    current_ = Current::Variable;
    var_ = found->second;
    match_.emplace(rule_, expected_.vars[var_].value);
    // A string variable is compared in quotes: abc is matched as 'abc'. The opening quote must
    // precede the first piece, so the kind has to be known before the text; EndValue adds the
    // closing one.
    if (quoted_) match_->Feed("'");
}

void Comparison::Text(std::string_view piece) {
    if (current_ != Current::None) match_->Feed(piece);
}

void Comparison::End(int64_t line) {
    switch (current_) {
    case Current::None: return;
    case Current::Message: {
        const uint64_t index = got_;
        const bool same = match_->Same();
        if (same) ++same_;
        // Without a log a matching message needs no shortened copy, which spares work on long
        // outputs.
        if (same && !log_) break; // nothing to keep of it
        const std::string got = Shortened(match_->Kept(), 200, match_->Cut());
        const bool extra = index > expected_.messages.size();
        if (!same)
            Differs({Difference::What::Message,
                     index,
                     {},
                     extra ? std::string() : Shortened(expected_.messages[index - 1]),
                     got,
                     line,
                     extra});
        Log({Difference::What::Message,
             index,
             {},
             extra ? std::nullopt : std::optional(Shortened(expected_.messages[index - 1])),
             got,
             line,
             same});
        break;
    }
    case Current::Result: EndValue(result_); break;
    case Current::Variable: EndValue(vars_[var_]); break;
    }
    current_ = Current::None;
}

void Comparison::EndValue(Got& got) {
    // The closing quote is part of the compared text, so it goes in before Same is asked. The
    // outcome is copied out because the next Begin replaces match_.
    if (quoted_) match_->Feed("'");
    got.seen = true;
    got.same = match_->Same();
    got.kept = match_->Kept();
    got.cut = match_->Cut();
}

void Comparison::Message(std::string_view text, int64_t line) {
    Begin(true, false, {}, {});
    Text(text);
    End(line);
}

void Comparison::Finish(bool clean) {
    // A value cut short is dropped instead: its EndValue never ran, so seen stays false.
    if (current_ == Current::Message) End(0); // cut short: it counts as it came
    current_ = Current::None;
    // Expected messages that never came. With five expected and three received, 4 and 5 are logged
    // as missing and 4 is offered as the first difference.
    for (uint64_t index = got_ + 1; index <= expected_.messages.size(); ++index) {
        const std::string expected = Shortened(expected_.messages[index - 1]);
        if (index == got_ + 1) Differs({Difference::What::Message, index, {}, expected, {}, {}});
        Log({Difference::What::Message, index, {}, expected, std::nullopt, std::nullopt, false});
    }
    auto value = [&](const Got& got, Difference::What what, const std::string& name,
                     const std::string& want) {
        // After a run that was not clean, values that did arrive are still treated as absent and
        // earn nothing.
        const bool counts = clean && got.seen;
        const std::optional<std::string> text =
            counts ? std::optional(Shortened(got.kept, 200, got.cut)) : std::nullopt;
        const bool same = counts && got.same;
        if (same)
            ++same_;
        else
            Differs({what, 0, name, Shortened(want), text, {}});
        Log({what, 0, name, Shortened(want), text, std::nullopt, same});
    };
    if (expected_.result) value(result_, Difference::What::Result, {}, *expected_.result);
    for (size_t i = 0; i < expected_.vars.size(); ++i)
        value(vars_[i], Difference::What::Variable, expected_.vars[i].name,
              expected_.vars[i].value);
}

void Comparison::End(const std::optional<std::string>& result,
                     const std::vector<std::optional<std::string>>& vars) {
    if (result) {
        Begin(false, true, {}, {});
        Text(*result);
        End(0);
    }
    // vars runs parallel to expected_.vars. An absent entry is skipped, so Finish reports it as
    // missing. The kind is left empty, so no quotes are added to these texts.
    for (size_t i = 0; i < vars.size() && i < expected_.vars.size(); ++i) {
        if (!vars[i]) continue;
        Begin(false, false, expected_.vars[i].name, {});
        Text(*vars[i]);
        End(0);
    }
    Finish(true);
}

uint64_t Comparison::Items() const {
    // Extra messages enlarge the total and so lower the share: three expected and matched but five
    // received, plus a matching result, give 4 of 6.
    return std::max<uint64_t>(got_, expected_.messages.size()) + (expected_.result ? 1 : 0) +
           expected_.vars.size();
}

double Comparison::Share() const {
    const uint64_t items = Items();
    return items == 0 ? 1.0 : static_cast<double>(same_) / static_cast<double>(items);
}

void Comparison::Differs(Difference difference) {
    // Only the earliest call is kept, so a differing message takes precedence over the result, and
    // the result over variables.
    if (!first_) first_ = std::move(difference);
}

void Comparison::Log(ItemOutcome item) {
    if (log_) log_->Add(std::move(item));
}

} // namespace grade
