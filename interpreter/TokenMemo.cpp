#include "interpreter/TokenMemo.h"

#include <cstring>
#include <new>

namespace ruscript {
// Where every page that has not been read twice points: no entry, End 0 throughout. Nothing
// writes to it (only entries with an End are ever changed), and it is read-only memory.
const Lexeme TokenMemo::kUnreadPage[TokenMemo::kPageSize] = {};

Lexeme* TokenMemo::Unread() {
    return const_cast<Lexeme*>(kUnreadPage);
}

bool TokenMemo::Reset(size_t length) {
    Release();
    const size_t pages = ((length + 1) >> kPageBits) + 1;
    try {
        table_.assign(pages, Unread());
        pages_.resize(pages);
        seen_.resize(pages);
    } catch (const std::bad_alloc&) {
        Release();
        return false;
    }
    return true;
}

void TokenMemo::Release() {
    std::vector<Lexeme*>().swap(table_);
    std::vector<std::unique_ptr<Lexeme[]>>().swap(pages_);
    std::vector<std::unique_ptr<uint64_t[]>>().swap(seen_);
    std::unordered_map<std::string_view, const char*>().swap(nameIndex_);
    std::vector<std::unique_ptr<int32_t[]>>().swap(names_);
    chunkUsed_ = kChunkWords;
    full_ = false;
}

// The memo's own allocations must never end a run nor slow it down: at the first that fails
// it stops remembering (std::nothrow, no retry), and the lexer goes on reading the text.
Lexeme* TokenMemo::Fail() {
    full_ = true;
    return nullptr;
}

Lexeme* TokenMemo::NewPage(size_t page) {
    pages_[page].reset(new (std::nothrow) Lexeme[kPageSize]);
    if (!pages_[page]) return Fail();
    table_[page] = pages_[page].get();
    return table_[page];
}

Lexeme* TokenMemo::Offer(int32_t from, const Lexeme& token) {
    if (full_ || token.Length == kLongToken) return nullptr;
    if (token.Token() == TokenCode::tkIdent && !(token.Flags & kNamed)) return nullptr;
    const size_t page = static_cast<size_t>(from) >> kPageBits;
    const size_t offset = static_cast<size_t>(from) & kPageMask;
    std::unique_ptr<uint64_t[]>& seen = seen_[page];
    if (!seen) {
        seen.reset(new (std::nothrow) uint64_t[kPageSize / 64]());
        if (!seen) return Fail();
    }
    uint64_t& word = seen[offset / 64];
    const uint64_t bit = uint64_t{1} << (offset % 64);
    if (!(word & bit)) { // the first read: only noted
        word |= bit;
        return nullptr;
    }
    Lexeme* entries = table_[page];
    if (entries == Unread() && !(entries = NewPage(page))) return nullptr;
    entries[offset] = token;
    return &entries[offset];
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

const char* TokenMemo::Intern(std::string_view name) {
    if (auto found = nameIndex_.find(name); found != nameIndex_.end()) return found->second;
    if (full_) return nullptr;
    char* room = NameRoom(name.size());
    if (!room) {
        Fail();
        return nullptr;
    }
    char* bytes = room + kNameHeader;
    std::memcpy(bytes, name.data(), name.size());
    SlotOf(bytes) = -1;
    try {
        nameIndex_.emplace(std::string_view(bytes, name.size()), bytes);
    } catch (const std::bad_alloc&) { // its room stays unused
        Fail();
        return nullptr;
    }
    return bytes;
}

} // namespace ruscript
