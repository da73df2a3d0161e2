#include "interpreter/TokenMemo.h"

#include <new>

namespace ruscript {

void TokenMemo::Reset(size_t length) {
    Release();
    pages_.resize(((length + 1) >> kPageBits) + 1);
    entries_.resize(pages_.size(), nullptr);
}

void TokenMemo::Release() {
    std::vector<Entry*>().swap(entries_);
    std::vector<std::unique_ptr<Page>>().swap(pages_);
    std::unordered_map<std::string_view, int32_t>().swap(nameIndex_);
    std::vector<std::unique_ptr<Name>>().swap(names_);
    std::vector<double>().swap(values_);
}

// The memo's own allocations must never end a run: what cannot be had is simply not
// remembered (std::nothrow), and the scanner goes on reading the text.
TokenMemo::Entry* TokenMemo::Offer(int32_t from, TokenCode token, int32_t start, int32_t end,
                                   std::string_view text) {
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
        page->entries.reset(new (std::nothrow) Entry[kPageSize]);
        if (!page->entries) return nullptr;
        entries_[static_cast<size_t>(from) >> kPageBits] = page->entries.get();
    }
    int32_t aux = -1;
    if (token == TokenCode::tkIdent && (aux = Intern(text)) < 0) return nullptr;
    Entry& entry = page->entries[offset];
    entry = Entry{end, start, aux, token};
    return &entry;
}

int32_t TokenMemo::Intern(std::string_view text) {
    if (auto found = nameIndex_.find(text); found != nameIndex_.end()) return found->second;
    const auto index = static_cast<int32_t>(names_.size());
    try {
        names_.push_back(std::make_unique<Name>(Name{std::string(text), -1}));
    } catch (const std::bad_alloc&) { // not remembered, see Offer
        return -1;
    }
    try {
        nameIndex_.emplace(names_.back()->Text, index);
    } catch (const std::bad_alloc&) {
        names_.pop_back();
        return -1;
    }
    return index;
}

void TokenMemo::RememberValue(Entry& entry, double value) {
    try {
        values_.push_back(value);
    } catch (const std::bad_alloc&) { // not remembered, see Offer
        return;
    }
    entry.Aux = static_cast<int32_t>(values_.size() - 1);
}

} // namespace ruscript
