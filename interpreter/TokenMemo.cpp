#include "interpreter/TokenMemo.h"

#include <cstring>
#include <functional>
#include <new>

namespace ruscript {
// Both blocks come zeroed from calloc, which for blocks this size maps fresh pages of the
// system's and does not write them: a page of the index takes memory only once a record of a
// position on it is kept, on the position's second read.
bool TokenMemo::Reset(size_t length) {
    Release();
    const size_t positions = length + 2; // 0 (never read) to length + 1 (the end)
    index_.reset(static_cast<Lexeme**>(std::calloc(positions, sizeof(Lexeme*))));
    seen_.reset(static_cast<uint64_t*>(std::calloc(positions / 64 + 1, sizeof(uint64_t))));
    if (index_ && seen_) return true;
    Release();
    return false;
}

void TokenMemo::Release() {
    index_.reset();
    seen_.reset();
    std::vector<std::unique_ptr<Lexeme[]>>().swap(chunks_);
    next_ = chunkEnd_ = nullptr;
    std::vector<IndexSlot>().swap(nameIndex_);
    nameCount_ = 0;
    std::vector<std::unique_ptr<int32_t[]>>().swap(names_);
    chunkUsed_ = kChunkWords;
    full_ = false;
}

// The place of the next record: after the last one, or the first of a new chunk.
Lexeme* TokenMemo::RecordRoom() {
    if (next_ == chunkEnd_) {
        std::unique_ptr<Lexeme[]> chunk(new (std::nothrow) Lexeme[kChunkRecords + 2]);
        if (!chunk) return nullptr;
        try {
            chunks_.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        next_ = chunks_.back().get() + 1;
        chunkEnd_ = next_ + kChunkRecords;
    }
    return next_++;
}

Lexeme* TokenMemo::Offer(int32_t from, const Lexeme& token) {
    if (full_ || token.Length == kLongToken) return nullptr;
    if (token.Token() == TokenCode::tkIdent && !(token.Flags & kNamed)) return nullptr;
    const auto at = static_cast<size_t>(from);
    uint64_t& word = seen_[at / 64];
    const uint64_t bit = uint64_t{1} << (at % 64);
    if (!(word & bit)) { // the first read: only noted
        word |= bit;
        return nullptr;
    }
    Lexeme* record = RecordRoom();
    if (!record) {
        Fail();
        return nullptr;
    }
    *record = token;
    record->From = from;
    record->Slot = kNoVariable;
    index_[at] = record;
    return record;
}

char* TokenMemo::NameRoom(size_t bytes) {
    const size_t words = (kNameHeader + bytes + sizeof(int32_t) - 1) / sizeof(int32_t);
    if (words > kChunkWords - chunkUsed_) {
        const size_t size = words > kChunkWords / 4 ? words : kChunkWords; // a long name alone
        std::unique_ptr<int32_t[]> chunk(new (std::nothrow) int32_t[size]);
        if (!chunk) return nullptr;
        try {
            names_.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        chunkUsed_ = size == kChunkWords ? 0 : kChunkWords; // a long name's chunk takes no more
        if (size != kChunkWords) return reinterpret_cast<char*>(names_.back().get());
    }
    char* room = reinterpret_cast<char*>(names_.back().get() + chunkUsed_);
    chunkUsed_ += words;
    return room;
}

// Twice the slots, the names placed again by their kept hashes; false without memory for it.
bool TokenMemo::GrowNameIndex() {
    std::vector<IndexSlot> grown;
    try {
        grown.resize(nameIndex_.empty() ? 1024 : 2 * nameIndex_.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    const size_t mask = grown.size() - 1;
    for (const IndexSlot& slot : nameIndex_) {
        if (!slot.name) continue;
        size_t at = slot.hash & mask;
        while (grown[at].name)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    nameIndex_.swap(grown);
    return true;
}

const char* TokenMemo::Intern(std::string_view name) {
    const size_t hash = std::hash<std::string_view>{}(name);
    const size_t mask = nameIndex_.size() - 1;
    size_t at = hash & mask;
    for (; !nameIndex_.empty() && nameIndex_[at].name; at = (at + 1) & mask) {
        const IndexSlot& slot = nameIndex_[at];
        if (slot.hash == hash && TextOfKept(slot.name) == name) return slot.name;
    }
    if (full_) return nullptr;
    if (2 * (nameCount_ + 1) > nameIndex_.size()) {
        if (!GrowNameIndex()) {
            Fail();
            return nullptr;
        }
        const size_t grownMask = nameIndex_.size() - 1;
        at = hash & grownMask;
        while (nameIndex_[at].name)
            at = (at + 1) & grownMask;
    }
    char* room = NameRoom(name.size());
    if (!room) {
        Fail();
        return nullptr;
    }
    char* bytes = room + kNameHeader;
    std::memcpy(bytes, name.data(), name.size());
    reinterpret_cast<int32_t*>(room)[0] = static_cast<int32_t>(name.size());
    SlotOfKept(bytes) = kNoVariable;
    nameIndex_[at] = {hash, bytes};
    ++nameCount_;
    return bytes;
}

} // namespace ruscript
