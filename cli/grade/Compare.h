// A submission's output held against what is expected: message by message as they come, each
// in pieces (TextMatch.h), then the result and the variables, counting what matches and
// keeping the first difference, and, when asked, what each item was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/grade/TextMatch.h"

namespace grade {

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

// One thing compared: a message, the result or a variable, its texts shortened.
struct ItemOutcome {
    Difference::What what = Difference::What::Message;
    uint64_t index = 0;                  // a message's, from 1
    std::string name;                    // a variable's
    std::optional<std::string> expected; // none: a message too many
    std::optional<std::string> got;      // none: the submission did not give it
    std::optional<int64_t> line;         // of the submission's message
    bool same = false;
};

// The items of a submission, as many as a report shows; the rest only counted.
struct ItemLog {
    static constexpr size_t kMost = 1000;
    std::vector<ItemOutcome> items;
    uint64_t more = 0;
    void Add(ItemOutcome item);
};

class Comparison {
public:
    // With a log, each item is written to it as it is compared.
    Comparison(const Expected& expected, const CompareRule& rule, ItemLog* log = nullptr);

    // The run's items as they come: a message, the result, a variable (by its name as the
    // runner gives it, in capitals; the kind tells a string, whose text is quoted).
    void Begin(bool message, bool result, std::string_view name, std::string_view kind);
    void Text(std::string_view piece);
    void End(int64_t line);

    // A whole message at once.
    void Message(std::string_view text, int64_t line);
    // After the run: the result and the variables count only when it ended cleanly.
    void Finish(bool clean);
    // The same for texts at hand: the result (none when there is none) and the variables, in
    // the order of Expected::vars (none for one the run lacks), as of a clean end.
    void End(const std::optional<std::string>& result,
             const std::vector<std::optional<std::string>>& vars);

    bool AllSame() const { return same_ == Items(); }
    double Share() const; // what matches, of all that is compared; 1 when nothing is
    const std::optional<Difference>& First() const { return first_; }

private:
    // What was got of the result or a variable, before the run's end says whether it counts.
    struct Got {
        bool seen = false, same = false;
        std::string kept;
        bool cut = false;
    };
    enum class Current { None, Message, Result, Variable };

    uint64_t Items() const;
    void Differs(Difference difference);
    void Log(ItemOutcome item);
    void EndValue(Got& got);

    const Expected& expected_;
    CompareRule rule_;
    ItemLog* log_;
    std::unordered_map<std::string, size_t> varIndex_; // of Expected::vars, by name
    uint64_t got_ = 0;                                 // messages so far
    uint64_t same_ = 0;                                // items that match
    std::optional<Difference> first_;
    Current current_ = Current::None;
    std::optional<TextMatch> match_; // of the item being read
    size_t var_ = 0;                 // which variable
    bool quoted_ = false;            // a string: its text between quotes
    Got result_;
    std::vector<Got> vars_;
};

} // namespace grade
