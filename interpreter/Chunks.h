// A list that grows by chunks of a fixed size and never moves what it holds, so that growing
// costs no copy and no second block: the check collects its findings in these, whose number it
// cannot know before, and hands them on as vectors of exactly their size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace ruscript {

template <typename T> class Chunks {
public:
    void push_back(const T& item) {
        if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<T[]>(kChunk));
        chunks_.back()[size_ % kChunk] = item;
        ++size_;
    }
    T& operator[](size_t index) { return chunks_[index / kChunk][index % kChunk]; }
    size_t size() const { return size_; }

    // Everything, in order, in a vector of its size; each chunk is released once copied, so
    // the two never hold more than one chunk twice.
    std::vector<T> Take() {
        std::vector<T> all;
        all.reserve(size_);
        for (auto& chunk : chunks_) {
            const size_t count = std::min(kChunk, size_ - all.size());
            all.insert(all.end(), chunk.get(), chunk.get() + count);
            chunk.reset();
        }
        chunks_.clear();
        size_ = 0;
        return all;
    }

private:
    static constexpr size_t kChunk = 4096;
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

} // namespace ruscript
