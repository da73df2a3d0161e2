// What the lexer remembers of the text during one run, so that a loop does not scan the same
// bytes again: for a position that a read of the next token has started from twice, the token
// found there (its code, end and length), and once known a number literal's value and the ends
// of the block after a ТОГДА or ЦИКЛ; and each distinct name once, with the slot of its variable.
// A text read once costs one bit a byte, a page of 4 KiB read twice 16 bytes a byte, and each
// name its bytes and an index entry. Only RecallingLexer (Lexer.h) and the block scans use it.
//
// Why what it gives is, in every way that can be seen, what reading the text again would give
// (each point names what holds it):
// - The text never changes during a run (Source is set before the first token and only read
//   after), and a token depends only on the text and the position its read starts from; so
//   the entry for a position is what the scanner finds there, every time (Lexer tests
//   RescanningFromASavedPositionGivesTheSameTokens; every table test runs with the memo on and
//   off, RunSupport.h's RunText; the run fuzzer compares the two, blanks, comments, tabs and
//   lone CRs between the tokens of loops included).
// - Faults are never remembered: only a successful scan is offered, and a number's value only
//   once it has been converted, so a lexical fault and a malformed number come from the scanner
//   and the converter each time their text is read (Remembering.ChangesNothingThatCanBeSeen:
//   "1.2.3" in a branch that runs late, a name unknown in one round only).
// - The variable table only grows during a run and its names are global: a variable, once
//   made, keeps its index to the end of the run. Every variable of a run with a working memo is
//   made through the slot of its kept name (the run's first, РЕЗУЛЬТАТ, is adopted when the
//   memo is set up), so a slot of -1 means that no variable of that name exists; a name that
//   could not be kept for want of memory is looked up by its text, as it always was
//   (Remembering.ChangesNothingThatCanBeSeen: a variable made late, names in any case;
//   Remembering.AMemoThatRunsOutOfMemoryStopsRemembering; Stress.AMillionDistinctVariables).
// - A shortcut (the right operand of an operator read whole from two entries, Lexer.h) is
//   taken only after a full read of the same text: it needs the operand's entry with its
//   variable made or its value converted and the entry of the token after it, so every fault
//   it skips has already been passed by that read; it asks the depth guard whether the level it
//   stands for would be checked, and leaves that level to the full read when it would
//   (RunLimits.NestingPastTheBoundIsAFaultNotACrash; Stress.NestingAtTheBoundAndOnePast).
// - Stepping takes no shortcut, so each value is a pause (Stepping tests; the fuzzer's stepped
//   run compares with the others).
// - A block's ends depend only on the position right after its ТОГДА or ЦИКЛ, and a scan that
//   passes a nested block of its kind finds the same ends for it as its own scan would
//   (BlockMemo.h; Remembering.ADeepNestOfConditionalsIsScannedOnceAndRunsTheSame counts the
//   scans).
// - The memo's own allocations never end a run: after the first that fails it remembers
//   nothing more for the run and the lexer goes on reading the text, at the scanner's speed
//   (RunnerUnderMemoryLimit tests run the runner under an address-space limit).
// Nothing outlives the run.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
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
    bool IsEmpty() const { return table_.empty() && names_.empty() && nameIndex_.empty(); }
    // An allocation has failed: nothing more is remembered in this run.
    bool Full() const { return full_; }

    // The entry for a read starting at `pos` (1 to length + 1); End is 0 when there is none.
    // A page never read twice is the one shared empty page, so there is nothing to test first.
    Lexeme& At(int32_t pos) const {
        const auto at = static_cast<size_t>(pos);
        return table_[at >> kPageBits][at & kPageMask];
    }

    // After a successful scan from `from`: keeps the token if this is the position's second
    // read and memory can be had. An identifier is kept only with a kept name.
    Lexeme* Offer(int32_t from, const Lexeme& token);

    // The kept copy of an identifier's name (its slot -1 until its variable is made), found or
    // made; null when it was not kept and no more memory can be had.
    const char* Intern(std::string_view name);
    static int32_t& SlotOf(const char* name) {
        return *reinterpret_cast<int32_t*>(const_cast<char*>(name) - kNameHeader);
    }

private:
    static constexpr size_t kPageBits = 12, kPageSize = size_t{1} << kPageBits;
    static constexpr size_t kPageMask = kPageSize - 1;
    static constexpr size_t kNameHeader = sizeof(int32_t);
    static constexpr size_t kChunkWords = size_t{1} << 14; // names are kept 64 KiB at a time
    static const Lexeme kUnreadPage[kPageSize];
    static Lexeme* Unread();
    Lexeme* Fail();
    Lexeme* NewPage(size_t page);
    char* NameRoom(size_t bytes);

    bool full_ = false;
    std::vector<Lexeme*> table_;                    // each page's entries, for At
    std::vector<std::unique_ptr<Lexeme[]>> pages_;  // the pages read twice
    std::vector<std::unique_ptr<uint64_t[]>> seen_; // by page: the positions read once
    // Each name once: its slot, then its bytes, packed into chunks.
    std::vector<std::unique_ptr<int32_t[]>> names_;
    size_t chunkUsed_ = kChunkWords;
    std::unordered_map<std::string_view, const char*> nameIndex_;
};

} // namespace ruscript
