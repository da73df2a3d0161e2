// What the lexer remembers of the text during one run, so that a loop does not scan the same
// bytes again: for a position that NextToken has started from twice, the token found there,
// its text and where it ends, and, once known, a number literal's value and an identifier's
// variable. Only successful scans are remembered (a lexical fault always comes from the
// scanner), and only from the second read of a position: a text read once costs one bit a
// byte, a page of 4 KiB read twice 16 bytes a byte, and each distinct name once. Nothing
// outlives the run.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interpreter/Tokens.h"

namespace ruscript {

class TokenMemo {
public:
    struct Entry {
        union {
            const char* Text; // the token's text: a KeyWords entry or a remembered name
            double Value;     // a number literal's value, once converted (kHasValue)
        };
        int32_t End;     // Pos after the token; 0: nothing remembered at this position
        uint16_t Length; // the token's text's length
        uint8_t Code;    // the token's code
        uint8_t Flags;
        TokenCode Token() const { return static_cast<TokenCode>(Code); }
    };
    static_assert(sizeof(Entry) == 16);
    enum : uint8_t {
        kInSource = 1, // the text lies in Source, ending at End: a number or a string
        kHasValue = 2, // a number literal whose value is known
    };

    // Forgets everything; the next run's text has `length` bytes.
    void Reset(size_t length);
    // Releases all memory.
    void Release();
    bool IsEmpty() const { return pages_.empty() && names_.empty(); }

    // The entry for NextToken starting at `pos` (1 to length + 1), or none.
    Entry* Find(int32_t pos) const {
        Entry* page = entries_[static_cast<size_t>(pos) >> kPageBits];
        if (!page) return nullptr;
        Entry& entry = page[static_cast<size_t>(pos) & kPageMask];
        return entry.End != 0 ? &entry : nullptr;
    }

    // After a successful scan from `from`: remembers it if this is the position's second
    // read and memory can be had. `text` is the token's text (an identifier's upper case).
    Entry* Offer(int32_t from, TokenCode token, int32_t end, std::string_view text);

    // The index of an identifier's variable, -1 until it is known; one for every use of
    // the name, kept just before the remembered name's bytes.
    static int32_t& VarOf(const Entry& entry) {
        return *reinterpret_cast<int32_t*>(const_cast<char*>(entry.Text) - kNameHeader);
    }
    static void RememberValue(Entry& entry, double value) {
        entry.Value = value;
        entry.Flags |= kHasValue;
    }

private:
    static constexpr size_t kPageBits = 12, kPageSize = size_t{1} << kPageBits;
    static constexpr size_t kPageMask = kPageSize - 1;
    static constexpr size_t kNameHeader = alignof(int32_t) > 4 ? alignof(int32_t) : 4;
    struct Page {
        std::array<uint64_t, kPageSize / 64> seen{}; // positions read once
        std::unique_ptr<Entry[]> entries;            // allocated on a second read
    };
    const char* Intern(std::string_view text);

    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<Entry*> entries_; // each page's entries, for the lookup
    // Each name once: its variable's index, then its bytes.
    std::vector<std::unique_ptr<int32_t[]>> names_;
    std::unordered_map<std::string_view, const char*> nameIndex_;
};

} // namespace ruscript
