// The lines of many positions of one text, counted as LineOfPos counts them (1 plus the CR LF
// pairs that begin at or before the position): the line breaks found once, each line then
// found among them. A run's one line counter (RunLines), and the check's marks.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ruscript {

class LineIndex {
public:
    LineIndex() = default;
    explicit LineIndex(std::string_view text);
    int32_t Of(int32_t position) const;

private:
    std::vector<int32_t> breaks_; // where each CR LF begins, 1-based
};

// A run's lines: the index is made the first time a line is asked for (a fault, a message, a
// pause), so a run that names no line never looks for line breaks.
class RunLines {
public:
    void Forget() { index_.reset(); }
    int32_t Of(std::string_view text, int32_t position) const {
        if (!index_) index_.emplace(text);
        return index_->Of(position);
    }

private:
    mutable std::optional<LineIndex> index_;
};

} // namespace ruscript
