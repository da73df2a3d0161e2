#include "interpreter/TokenMemo.h"

#include <limits>
#include <new>

#include "interpreter/Lexer.h"

namespace ruscript {

void TokenMemo::Reset(size_t length) {
    Release();
    pages_.resize(((length + 1) >> kPageBits) + 1);
    entries_.resize(pages_.size(), nullptr);
}

void TokenMemo::Release() {
    std::vector<Entry*>().swap(entries_);
    std::vector<std::unique_ptr<Page>>().swap(pages_);
    std::unordered_map<std::string_view, const char*>().swap(nameIndex_);
    std::vector<std::unique_ptr<int32_t[]>>().swap(names_);
}

// The memo's own allocations must never end a run: what cannot be had is simply not
// remembered (std::nothrow), and the scanner goes on reading the text.
TokenMemo::Entry* TokenMemo::Offer(int32_t from, TokenCode token, int32_t end,
                                   std::string_view text) {
    if (text.size() > std::numeric_limits<uint16_t>::max()) return nullptr; // a long literal
    auto& page = pages_[static_cast<size_t>(from) >> kPageBits];
    if (!page) {
        page.reset(new (std::nothrow) Page);
        if (!page) return nullptr;
    }
    const size_t offset = static_cast<size_t>(from) & kPageMask;
    uint64_t& seen = page->seen[offset / 64];
    const uint64_t bit = uint64_t{1} << (offset % 64);
    if (!(seen & bit)) { // the first read: only noted
        seen |= bit;
        return nullptr;
    }
    if (!page->entries) {
        page->entries.reset(new (std::nothrow) Entry[kPageSize]());
        if (!page->entries) return nullptr;
        entries_[static_cast<size_t>(from) >> kPageBits] = page->entries.get();
    }
    Entry entry{};
    entry.End = end;
    entry.Length = static_cast<uint16_t>(text.size());
    entry.Code = static_cast<uint8_t>(token);
    if (token == TokenCode::tkIdent) {
        if (!(entry.Text = Intern(text))) return nullptr;
    } else if (token >= TokenCode::tkInt && token <= TokenCode::tkSemicolon) {
        entry.Text = KeyWords[CodeOf(token)].data();
    } else {
        entry.Flags = kInSource;
        entry.Text = nullptr;
    }
    Entry& slot = page->entries[offset];
    slot = entry;
    return &slot;
}

const char* TokenMemo::Intern(std::string_view text) {
    if (auto found = nameIndex_.find(text); found != nameIndex_.end()) return found->second;
    const size_t words = (kNameHeader + text.size() + sizeof(int32_t) - 1) / sizeof(int32_t);
    std::unique_ptr<int32_t[]> block(new (std::nothrow) int32_t[words]);
    if (!block) return nullptr;
    block[0] = -1;
    char* bytes = reinterpret_cast<char*>(block.get()) + kNameHeader;
    std::memcpy(bytes, text.data(), text.size());
    try { // not remembered when memory runs out, see Offer
        names_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    try {
        nameIndex_.emplace(std::string_view(bytes, text.size()), bytes);
    } catch (const std::bad_alloc&) {
        names_.pop_back();
        return nullptr;
    }
    return bytes;
}

} // namespace ruscript
