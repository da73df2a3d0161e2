/*
 * Compares a text that arrives in pieces with the expected one, without needing it whole. Feed
 * matches each piece by bytes in Exact mode and by words through FeedWords otherwise; a word may
 * be split between pieces, so its state lives in the members from StartWord to EndWord. Once a
 * difference is certain `differs_` stays set, and later pieces only add to the length and the kept
 * beginning. Same comes last, as it closes the word still open.
 */
#include "cli/grade/TextMatch.h"

#include <algorithm>
#include <cmath>

#include "rtl/NumberText.h"

namespace grade {
namespace {

bool IsBlank(char ch) {
    // A line break is no blank here: it counts as a byte of a word.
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

bool IsNumber(std::string_view word, double& value) {
    return rtl::ParseNumber(word, value) == rtl::NumberParse::Ok;
}

bool Near(double x, double y, double tolerance) {
    // Absolute up to 1 and relative above it: with a tolerance of 0.01, 200 and 201 are near, as 1
    // is at most 2.01.
    return std::fabs(x - y) <= tolerance * std::max({1.0, std::fabs(x), std::fabs(y)});
}

} // namespace

bool CompareRule::Same(std::string_view expected, std::string_view got) const {
    TextMatch match(*this, expected);
    match.Feed(got);
    return match.Same();
}

TextMatch::TextMatch(const CompareRule& rule, std::optional<std::string_view> expected)
    : rule_(rule), expected_(expected), differs_(!expected) {}

void TextMatch::Feed(std::string_view piece) {
    if (kept_.size() < kKept) kept_.append(piece.substr(0, kKept - kept_.size()));
    length_ += piece.size();
    if (differs_) return;
    if (rule_.mode != CompareMode::Exact) return FeedWords(piece);
    // The size is tested first because substr would silently shorten at the end of the expected
    // text.
    if (piece.size() > expected_->size() - at_ || expected_->substr(at_, piece.size()) != piece)
        differs_ = true;
    else
        at_ += piece.size();
}

void TextMatch::FeedWords(std::string_view piece) {
    for (size_t i = 0; i < piece.size() && !differs_;) {
        if (IsBlank(piece[i])) {
            if (inWord_) EndWord();
            ++i;
            continue;
        }
        if (!inWord_) StartWord();
        // The rest of the word that this piece holds, at once.
        size_t end = i;
        while (end < piece.size() && !IsBlank(piece[end]))
            ++end;
        const std::string_view part = piece.substr(i, end - i);
        if (!wordDiffers_) {
            if (part.size() > word_.size() - wordAt_ || word_.substr(wordAt_, part.size()) != part)
                wordDiffers_ = true;
            else
                wordAt_ += part.size();
        }
        if (wordIsNumber_) {
            if (number_.size() + part.size() > kLongestNumber)
                wordIsNumber_ = false; // no number is that long: compared as bytes
            else
                number_ += part;
        }
        // A number may differ in its bytes and still be equal. Expected 0.5, got "0." and then
        // "50": the second piece sets `wordDiffers_`, but `number_` grows to 0.50 and EndWord
        // compares the values.
        if (wordDiffers_ && !wordIsNumber_) differs_ = true;
        i = end;
    }
}

void TextMatch::StartWord() {
    inWord_ = true;
    word_ = NextWord(*expected_, at_);
    wordAt_ = 0;
    wordDiffers_ = word_.empty(); // the submission has a word more
    double value = 0;
    wordIsNumber_ = rule_.mode == CompareMode::Numbers && !word_.empty() && IsNumber(word_, value);
    number_.clear();
}

void TextMatch::EndWord() {
    inWord_ = false;
    // The second test catches a word that stopped early, such as "ab" for "abc".
    bool same = !wordDiffers_ && wordAt_ == word_.size();
    double x = 0, y = 0;
    if (wordIsNumber_ && IsNumber(word_, x) && IsNumber(number_, y)) // both numbers
        same = Near(x, y, rule_.tolerance);
    if (!same) differs_ = true;
}

bool TextMatch::Same() {
    if (differs_) return false;
    if (rule_.mode == CompareMode::Exact) return at_ == expected_->size();
    if (inWord_) EndWord();
    return !differs_ && NextWord(*expected_, at_).empty();
}

std::string Shortened(std::string_view utf8, size_t most, bool cut) {
    size_t characters = 0;
    for (size_t at = 0; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) continue; // inside one
        // A lead byte opens character number `most` + 1, so the text is cut before it: "abcd" with
        // 3 gives "abc...", while "abc" stays whole.
        if (characters++ == most) return std::string(utf8.substr(0, at)) + "...";
    }
    // The text went on past what was kept: its last character may be cut too.
    if (cut) {
        size_t end = utf8.size();
        while (end > 0 && (static_cast<unsigned char>(utf8[end - 1]) & 0xC0) == 0x80)
            --end;
        // A last character of several bytes is dropped even if complete; an ASCII one stays, since
        // it cannot be partial.
        if (end > 0 && static_cast<unsigned char>(utf8[end - 1]) >= 0xC0) --end;
        return std::string(utf8.substr(0, end)) + "...";
    }
    return std::string(utf8);
}

} // namespace grade
