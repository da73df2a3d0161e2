#include "interpreter/PositionCounts.h"

#include <algorithm>

namespace ruscript {

uint64_t PositionCounts::Of(int32_t position) const {
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(position) & mask;; i = (i + 1) & mask) {
        if (slots_[i].position == position) return slots_[i].count;
        if (slots_[i].position == 0) return 0;
    }
}

std::vector<std::pair<int32_t, uint64_t>> PositionCounts::Sorted() const {
    std::vector<std::pair<int32_t, uint64_t>> counts;
    counts.reserve(used_);
    ForEach([&](int32_t position, uint64_t count) { counts.emplace_back(position, count); });
    std::sort(counts.begin(), counts.end());
    return counts;
}

void PositionCounts::Grow() {
    std::vector<Slot> old(std::max<size_t>(slots_.size() * 2, 64));
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.position != 0) Find(slot.position) = slot;
}

} // namespace ruscript
