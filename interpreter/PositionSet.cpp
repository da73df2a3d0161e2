#include "interpreter/PositionSet.h"

#include <algorithm>
#include <bit>

namespace ruscript {

int32_t PositionSet::After(int32_t position, int32_t limit) const {
    const auto k = static_cast<size_t>(position); // the bit of position + 1
    // The words to look at: up to the one of limit - 1.
    const size_t last = std::min(bits_.size(), (static_cast<size_t>(limit) + 62) / 64);
    size_t w = k / 64;
    if (w >= last) return 0;
    uint64_t word = bits_[w] & (~uint64_t{0} << (k % 64));
    while (word == 0) {
        if (++w == last) return 0;
        word = bits_[w];
    }
    const auto found =
        static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word))) + 1;
    return found < limit ? found : 0;
}

int32_t PositionSet::Before(int32_t position) const {
    if (position <= 1) return 0;
    const auto k = static_cast<size_t>(position - 2); // the bit of position - 1
    size_t w = k / 64;
    if (w >= bits_.size()) return 0; // (the set is as long as the text)
    uint64_t word = bits_[w] & (~uint64_t{0} >> (63 - k % 64));
    while (word == 0) {
        if (w == 0) return 0;
        word = bits_[--w];
    }
    return static_cast<int32_t>(w * 64 + 63 - static_cast<size_t>(std::countl_zero(word))) + 1;
}

} // namespace ruscript
