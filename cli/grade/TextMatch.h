// One text of a submission held against the text expected as it comes, piece by piece: the
// bytes are compared as they arrive and only the first of them are kept, for the report; so a
// message of any length costs a few kilobytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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

class TextMatch {
public:
    // The first bytes kept: enough for any text cut to 200 characters (Shortened).
    static constexpr size_t kKept = 1024;
    // A word of the submission longer than this is compared as bytes, never as a number.
    static constexpr size_t kLongestNumber = size_t{1} << 16;

    // Nothing expected: the text is only kept (a message too many).
    TextMatch(const CompareRule& rule, std::optional<std::string_view> expected);

    void Feed(std::string_view piece);
    // After the last piece.
    bool Same();
    // The text's first bytes, and whether there was more.
    const std::string& Kept() const { return kept_; }
    bool Cut() const { return length_ > kept_.size(); }

private:
    void StartWord();
    void EndWord();
    void FeedWords(std::string_view piece);

    CompareRule rule_;
    std::optional<std::string_view> expected_;
    std::string kept_;
    size_t length_ = 0;
    bool differs_ = false;
    size_t at_ = 0; // Exact: the bytes of `expected` matched; otherwise where its next word is
    // The word of the submission being read, and the expected word it is held against.
    bool inWord_ = false;
    std::string_view word_;
    size_t wordAt_ = 0;
    bool wordDiffers_ = false;
    bool wordIsNumber_ = false; // the expected word is a number: the submission's is kept
    std::string number_;
};

// A text for a report: at most `most` characters (UTF-8), "..." after a cut; `cut` says that
// the text went on past what is given.
std::string Shortened(std::string_view utf8, size_t most = 200, bool cut = false);

} // namespace grade
