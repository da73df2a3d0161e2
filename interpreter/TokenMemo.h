// What the lexer remembers of the text during one run, so that a loop does not scan the same
// bytes again: for a position that NextToken has started from twice, the token found there,
// where it starts and ends, and, once known, a number literal's value and an identifier's name
// and variable. Only successful scans are remembered (a lexical fault always comes from the
// scanner), and only from the second read of a position: a text read once costs one bit a
// byte, a page of 4 KiB read twice 16 bytes a byte. Nothing outlives the run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interpreter/Tokens.h"

namespace ruscript {

class TokenMemo {
public:
    struct Entry {
        int32_t End = 0;   // Pos after the token; 0: nothing remembered at this position
        int32_t Start = 0; // the token's first character
        int32_t Aux = -1;  // an identifier's name, a number's value (index); -1: none yet
        TokenCode Token = TokenCode::tkEnd;
    };
    static_assert(sizeof(Entry) == 16);

    // An identifier's upper-case text, and the index of its variable once it has one.
    struct Name {
        std::string Text;
        int32_t Var = -1;
    };

    // Forgets everything; the next run's text has `length` bytes.
    void Reset(size_t length);
    // Releases all memory.
    void Release();
    bool IsEmpty() const { return pages_.empty() && names_.empty() && values_.empty(); }

    // The entry for NextToken starting at `pos` (1 to length + 1), or none.
    Entry* Find(int32_t pos) const {
        Entry* page = entries_[static_cast<size_t>(pos) >> kPageBits];
        if (!page) return nullptr;
        Entry& entry = page[static_cast<size_t>(pos) & kPageMask];
        return entry.End != 0 ? &entry : nullptr;
    }

    // After a successful scan from `from`: remembers it if this is the position's second
    // read and memory can be had. `text` is the token's text (an identifier's upper case).
    Entry* Offer(int32_t from, TokenCode token, int32_t start, int32_t end, std::string_view text);

    Name& NameOf(const Entry& entry) const { return *names_[static_cast<size_t>(entry.Aux)]; }
    bool HasValue(const Entry& entry) const { return entry.Aux >= 0; }
    double ValueOf(const Entry& entry) const { return values_[static_cast<size_t>(entry.Aux)]; }
    // A number literal's value, after its first successful conversion.
    void RememberValue(Entry& entry, double value);

private:
    static constexpr size_t kPageBits = 12, kPageSize = size_t{1} << kPageBits;
    static constexpr size_t kPageMask = kPageSize - 1;
    struct Page {
        std::array<uint64_t, kPageSize / 64> seen{}; // positions read once
        std::unique_ptr<Entry[]> entries;            // allocated on a second read
    };
    int32_t Intern(std::string_view text);

    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<Entry*> entries_;              // each page's entries, for the lookup
    std::vector<std::unique_ptr<Name>> names_; // stable: the index below refers into them
    std::unordered_map<std::string_view, int32_t> nameIndex_;
    std::vector<double> values_;
};

} // namespace ruscript
