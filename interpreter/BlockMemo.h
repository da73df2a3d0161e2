// What the block scans of ЕСЛИ and ПОКА remember during one run beside the token memo: for a
// conditional, by the position of its ЕСЛИ, where its last ИНАЧЕ at its own level and its
// КОНЕЦЕСЛИ end; for a loop, by the position right after its ЦИКЛ, where its КОНЕЦЦИКЛА ends.
// A scan notes the blocks of its own kind that it passes on its way as well, so a nest is
// scanned once, not once a level. The ends found by a nested block's own scan, from right
// after its ТОГДА, are the ones the outer scan counts from its ЕСЛИ, since only the tokens of
// an expression can stand between the two. After the first note that cannot be had for want
// of memory nothing more is noted in the run, and blocks not noted are scanned again. Only the
// block scans (BlockScan.cpp) use it.
#pragma once

#include <cstdint>
#include <new>
#include <unordered_map>

#include "interpreter/Lexeme.h"

namespace ruscript {

class BlockMemo {
public:
    const BlockEnds* FindIf(int32_t ifPos) const {
        auto found = ifs_.find(ifPos);
        return found == ifs_.end() ? nullptr : &found->second;
    }
    const int32_t* FindLoop(int32_t bodyPos) const {
        auto found = loops_.find(bodyPos);
        return found == loops_.end() ? nullptr : &found->second;
    }
    void NoteIf(int32_t ifPos, BlockEnds ends) { Note(ifs_, ifPos, ends); }
    void NoteLoop(int32_t bodyPos, int32_t endPos) { Note(loops_, bodyPos, endPos); }

private:
    template <typename Map, typename Value> void Note(Map& map, int32_t key, Value value) {
        if (full_) return;
        try {
            map.emplace(key, value);
        } catch (const std::bad_alloc&) { // not noted, nor anything after it
            full_ = true;
        }
    }
    std::unordered_map<int32_t, BlockEnds> ifs_;
    std::unordered_map<int32_t, int32_t> loops_;
    bool full_ = false;
};

} // namespace ruscript
