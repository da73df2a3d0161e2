#include "interpreter/PositionCounts.h"

#include <algorithm>
#include <array>

namespace ruscript {

namespace {

// The period of positions that repeat one after another all through (a loop whose rounds all
// take the same statements): the distance to a later copy of the first position such that every
// position equals the one that far ahead; 0 when none is found among the first few copies.
size_t PeriodOf(const int32_t* positions, size_t count) {
    constexpr size_t kLongest = 256, kTries = 8;
    size_t tries = 0;
    for (size_t period = 1; period <= kLongest && 2 * period <= count; ++period) {
        if (positions[period] != positions[0]) continue;
        if (std::equal(positions + period, positions + count, positions)) return period;
        if (++tries == kTries) break;
    }
    return 0;
}

} // namespace

// The positions of a run's steps repeat as its loops go round. Those of a batch that repeats
// one period all through are counted a period at a time; the others are summed in a small table
// first, and the counts go into the large one once a batch, not once a step (a probe of the
// small one is a mask and a compare, where the large one's is a multiplication and a probe).
void PositionCounts::AddEach(const int32_t* positions, size_t count) {
    if (const size_t period = PeriodOf(positions, count)) {
        for (size_t k = 0; k < period; ++k)
            Add(positions[k], (count - k + period - 1) / period);
        return;
    }
    struct Run {
        int32_t position; // 0: free
        uint32_t count;
    };
    constexpr size_t kRuns = 256;
    std::array<Run, kRuns> runs{};
    for (size_t i = 0; i < count; ++i) {
        const int32_t position = positions[i];
        Run& run = runs[static_cast<size_t>(position) & (kRuns - 1)];
        if (run.position == position) {
            ++run.count;
            continue;
        }
        if (run.position != 0) Add(run.position, run.count);
        run = {position, 1};
    }
    for (const Run& run : runs)
        if (run.position != 0) Add(run.position, run.count);
}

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
