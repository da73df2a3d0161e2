// What the block scans of ЕСЛИ and ПОКА remember during one run: for a conditional, by the
// position of its ЕСЛИ, where its last ИНАЧЕ at its own level and its КОНЕЦЕСЛИ end; for a loop,
// by the position right after its ЦИКЛ, where its КОНЕЦЦИКЛА ends. A scan notes the blocks of
// its own kind that it passes on its way as well, so a nest is scanned once, not once a level.
// What cannot be noted for want of memory is simply scanned again.
#pragma once

#include <cstdint>
#include <new>
#include <unordered_map>

namespace ruscript {

struct IfEnds {
    int32_t ElsePos = 0; // right after the last ИНАЧЕ at the block's own level; 0: none
    int32_t EndPos = 0;  // right after the matching КОНЕЦЕСЛИ
};

class BlockMemo {
public:
    const IfEnds* FindIf(int32_t ifPos) const {
        auto found = ifs_.find(ifPos);
        return found == ifs_.end() ? nullptr : &found->second;
    }
    const int32_t* FindLoop(int32_t bodyPos) const {
        auto found = loops_.find(bodyPos);
        return found == loops_.end() ? nullptr : &found->second;
    }
    void NoteIf(int32_t ifPos, IfEnds ends) { Note(ifs_, ifPos, ends); }
    void NoteLoop(int32_t bodyPos, int32_t endPos) { Note(loops_, bodyPos, endPos); }
    void Release() {
        std::unordered_map<int32_t, IfEnds>().swap(ifs_);
        std::unordered_map<int32_t, int32_t>().swap(loops_);
    }

private:
    template <typename Map, typename Value> static void Note(Map& map, int32_t key, Value value) {
        try {
            map.emplace(key, value);
        } catch (const std::bad_alloc&) { // not noted: the next execution scans again
        }
    }
    std::unordered_map<int32_t, IfEnds> ifs_;
    std::unordered_map<int32_t, int32_t> loops_;
};

} // namespace ruscript
