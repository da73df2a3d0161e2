// How many times each position of a text was counted, kept for the positions counted only:
// a recording counts the steps at each statement's first token, and a text of megabytes has
// a statement every few dozen bytes. An open-addressed table, twice as large as its positions
// or more; a count costs a multiplication and a probe or two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ruscript {

class PositionCounts {
public:
    // Adds `times` to the count of `position` (1 or more); may throw std::bad_alloc as it grows.
    void Add(int32_t position, uint64_t times = 1) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Slot& slot = Find(position);
        if (slot.position == 0) {
            slot.position = position;
            ++used_;
        }
        slot.count += times;
    }
    // Adds 1 for each of the `count` positions (at most 2^32 - 1), as one Add each would.
    void AddEach(const int32_t* positions, size_t count);
    uint64_t Of(int32_t position) const;
    // Every position counted, with its count, in no particular order.
    template <typename Visit> void ForEach(Visit visit) const {
        for (const Slot& slot : slots_)
            if (slot.position != 0) visit(slot.position, slot.count);
    }
    // The counted positions and their counts in the order of the text.
    std::vector<std::pair<int32_t, uint64_t>> Sorted() const;
    size_t Bytes() const { return slots_.capacity() * sizeof(Slot); }

private:
    struct Slot {
        int32_t position = 0; // 0: free
        uint64_t count = 0;
    };
    Slot& Find(int32_t position) {
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(position) & mask;; i = (i + 1) & mask)
            if (slots_[i].position == position || slots_[i].position == 0) return slots_[i];
    }
    static size_t Hash(int32_t position) {
        return static_cast<size_t>((static_cast<uint64_t>(position) * 0x9E3779B97F4A7C15u) >> 32);
    }
    void Grow();

    std::vector<Slot> slots_; // a power of two in size, or none
    size_t used_ = 0;
};

} // namespace ruscript
