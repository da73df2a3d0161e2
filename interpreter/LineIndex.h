// The lines of many positions of one text, counted as LineOfPos counts them (1 plus the CR LF
// pairs that begin at or before the position): the line breaks found once, each line then
// found among them. A run's one line counter (RunLines), and the check's marks.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ruscript {

class LineIndex {
public:
    LineIndex() = default;
    // The breaks of the whole text.
    explicit LineIndex(std::string_view text);
    // Finds the breaks of `text` that Of(position) needs, where they are not found yet.
    void Reach(std::string_view text, int32_t position);
    // The line of a position the breaks have been found for.
    int32_t Of(int32_t position) const;
    // The same, found at once when it is the line `hint` or the one after it (a text read in
    // order), else as Of finds it.
    int32_t OfNear(int32_t position, int32_t hint) const;

private:
    std::vector<int32_t> breaks_; // where each CR LF begins, 1-based
    size_t searched_ = 0;         // the breaks that begin before this are all found
};

// A run's lines: the breaks are looked for the first time a line is asked for (a fault, a
// message, a pause), and only as far as the position asked for, so a run that names no line
// never looks for them and a fault early in a long text, or a stop in a long scan, is placed
// without reading the rest.
class RunLines {
public:
    void Forget() { index_ = LineIndex(); }
    int32_t Of(std::string_view text, int32_t position) const {
        index_.Reach(text, position);
        return index_.Of(position);
    }

private:
    mutable LineIndex index_;
};

} // namespace ruscript
