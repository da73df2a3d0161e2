// How a submission's output is held against what is expected: one text against another by the
// chosen rule, and the whole run, message by message as they come, then the result and the
// variables, counting what matches and keeping the first difference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/grade/Options.h"

namespace grade {

// Exact: the same bytes. Spaces: the same words, blanks (space, tab) at the ends of the text
// and the number of blanks between words not counted. Numbers: as Spaces, and two words that
// are both numbers are the same when |a - b| <= tolerance * max(1, |a|, |b|).
struct CompareRule {
    CompareMode mode = CompareMode::Exact;
    double tolerance = 0;
    bool Same(std::string_view expected, std::string_view got) const;
};

// A variable as the runner's --vars shows it: its name in capitals, and its value's text,
// a string's in single quotes.
struct ShownVar {
    std::string name, value;
};

// What every submission must produce (Expected.h fills it).
struct Expected {
    std::vector<std::string> messages;
    std::optional<std::string> result; // none: the result is not compared
    std::vector<ShownVar> vars;        // the variables compared, in this order
};

// Where a submission first differs from what is expected.
struct Difference {
    enum class What { Message, Result, Variable } what = What::Message;
    uint64_t index = 0;             // a message's, from 1
    std::string name;               // a variable's
    std::string expected;           // empty and `missingExpected` for a message too many
    std::optional<std::string> got; // none: the submission has no such message or value
    std::optional<int64_t> line;    // of the submission's message
    bool missingExpected = false;   // the submission printed more messages than expected
};

// A submission's output against the expected: fed as the runner reports it.
class Comparison {
public:
    Comparison(const Expected& expected, const CompareRule& rule);

    void Message(std::string_view text, int64_t line);
    // After the messages: the result (none when the run had none or did not end cleanly) and
    // the variables compared, in the order of Expected::vars (none for one the run lacks).
    void End(const std::optional<std::string>& result,
             const std::vector<std::optional<std::string>>& vars);

    bool AllSame() const { return same_ == Items(); }
    double Share() const; // what matches, of all that is compared; 1 when nothing is
    const std::optional<Difference>& First() const { return first_; }

private:
    uint64_t Items() const;
    void Differs(Difference difference);

    const Expected& expected_;
    CompareRule rule_;
    uint64_t got_ = 0;  // messages so far
    uint64_t same_ = 0; // items that match
    std::optional<Difference> first_;
};

// A text for a report: at most `most` characters (UTF-8), "..." after a cut.
std::string Shortened(std::string_view utf8, size_t most = 200);

} // namespace grade
