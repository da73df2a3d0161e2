// The lines of many positions of one text, counted as LineOfPos counts them (1 plus the CR LF
// pairs that begin at or before the position): the line breaks found once, each line then
// found among them. For a text stepped through, and for all the marks of a check.
#pragma once

#include <cstdint>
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

} // namespace ruscript
