#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "interpreter/Tokens.h"

namespace ruscript {

class TokenMemo {
public:
    // Forgets everything and is set up for a text of `length` bytes; false when even its
    // tables cannot be had (the run then reads without it).
    bool Reset(size_t length);
    // Releases all memory.
    void Release();
    bool IsEmpty() const { return !entries_ && !seen_ && names_.empty() && nameIndex_.empty(); }
    // An allocation has failed: nothing more is remembered in this run.
    bool Full() const { return full_; }

    // The entry for a read starting at `pos` (0 to length + 1); End is 0 when there is none.
    // The entries of the whole text are one block of zeroed address space, of which only the
    // parts that are written take memory.
    Lexeme& At(int32_t pos) const { return entries_[pos]; }

    // After a successful scan from `from`: keeps the token if this is the position's second
    // read. An identifier is kept only with a kept name.
    Lexeme* Offer(int32_t from, const Lexeme& token);

    // The kept copy of an identifier's name (its slot -1 until its variable is made), found or
    // made; null when it was not kept and no more memory can be had. Its slot and its length
    // are kept just before its bytes.
    const char* Intern(std::string_view name);
    static int32_t& SlotOf(const char* name) {
        return *reinterpret_cast<int32_t*>(const_cast<char*>(name) - sizeof(int32_t));
    }
    static std::string_view TextOf(const char* name) {
        return {name, static_cast<size_t>(*reinterpret_cast<const int32_t*>(name - kNameHeader))};
    }

private:
    static constexpr size_t kNameHeader = 2 * sizeof(int32_t); // length, slot
    static constexpr size_t kChunkWords = size_t{1} << 14;     // names are kept 64 KiB at a time
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    void Fail() { full_ = true; }
    char* NameRoom(size_t bytes);
    bool GrowNameIndex();

    bool full_ = false;
    std::unique_ptr<Lexeme[], Free> entries_; // by position
    std::unique_ptr<uint64_t[], Free> seen_;  // by position: read once
    // Each name once: its length and slot, then its bytes, packed into chunks.
    std::vector<std::unique_ptr<int32_t[]>> names_;
    size_t chunkUsed_ = kChunkWords;
    // The kept names by their hash, open addressing with linear probing, at most half full: a
    // lookup mostly touches one slot and the name's bytes (a node-based map missed the cache
    // several times a lookup, which dominated a run of a million names).
    struct IndexSlot {
        size_t hash;
        const char* name; // null: empty
    };
    std::vector<IndexSlot> nameIndex_;
    size_t nameCount_ = 0;
};

} // namespace ruscript
