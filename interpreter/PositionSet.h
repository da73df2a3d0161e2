// A set of positions of one text, one bit a character: where the check keeps the places of
// its kinds of token (parentheses, block keywords) at an eighth of a byte a byte.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruscript {

class PositionSet {
public:
    PositionSet() = default;
    explicit PositionSet(size_t length) : bits_(length / 64 + 1, 0) {}

    void Add(int32_t position) {
        const auto k = static_cast<size_t>(position - 1);
        bits_[k / 64] |= uint64_t{1} << (k % 64);
    }
    bool Has(int32_t position) const {
        const auto k = static_cast<size_t>(position - 1);
        return position >= 1 && k / 64 < bits_.size() && (bits_[k / 64] >> (k % 64) & 1) != 0;
    }
    // The first position of the set after `position` and before `limit` (by default, the
    // end of the text), the last one before `position`; 0: none.
    int32_t After(int32_t position, int32_t limit = INT32_MAX) const;
    int32_t Before(int32_t position) const;

private:
    std::vector<uint64_t> bits_; // bit k: position k + 1
};

} // namespace ruscript
