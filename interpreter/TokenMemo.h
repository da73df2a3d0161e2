// What the lexer remembers of the text during one run, so that a loop does not scan the same
// bytes again (only the lexer's own files reach it, through LexerMemory.h: RecallingLexer in
// Lexer.cpp and the block scans; the rest of the interpreter sees the records the lexer
// gives, never the memo): a stream of records,
// one for each token read a second time from the position its read starts at, laid out in the
// order they were read: the token (its code, where it ends, its length), and once known a number
// literal's value, an identifier's kept name and variable slot, and the ends of the block after a
// ТОГДА or ЦИКЛ. Beside it, each distinct name once, with the slot of its variable.
//
// A record knows the position its read starts from (From) and where it ends (End). Reading on
// from a record is a step to the record after it, whose place is known before the current one is
// decoded; it is the token read next exactly when its From is the Pos the current one left, one
// test that needs nothing loaded first. Tokens read a second time in one stretch, a loop's body
// or its condition, lie side by side in their order; elsewhere (where a stretch was read in
// another order, at the end of a chunk of records, and after Pos was set back to a saved
// position) that test fails and the record is found by its position in an index, one load.
// A position's first read is only noted (a bit a byte), so straight-line code keeps nothing.
//
// Why what it gives is, in every way that can be seen, what reading the text again would give,
// and what holds each point:
// - The text never changes during a run (Source is set before the first token and only read
//   after), and a token depends only on the text and the position its read starts from; so the
//   record read from a position is what the scanner finds there, every time, and the record
//   after the current one is taken only when it was read from where the current one ends.
//   (Lexer tests TheMemoGivesWhatTheScannerGives, read from the start three times and from any
//   position, and RescanningFromASavedPositionGivesTheSameTokens; every table test runs with the
//   memo on and off, RunSupport.h's RunText; the run fuzzer compares the two on every input, and
//   on its tokens spread apart by blanks, tabs, lone CRs and comments.)
// - Faults are never remembered: only a successful scan is offered, and a number's value only
//   once it has been converted, so a lexical fault and a malformed number come from the scanner
//   and the converter each time their text is read, at the moment and the place the text gives
//   them. (Remembering.ChangesNothingThatCanBeSeen: "1.2.3" in a branch that runs late, a name
//   unknown in one round only.)
// - The variable table only grows during a run and its names are global: a variable, once
//   made, keeps its index to the end of the run. Every variable of a run with a memo is made
//   through the slot of its kept name (the run's first, РЕЗУЛЬТАТ, is adopted when the memo is
//   set up), so a slot of -1 means that no variable of that name exists, and a record may keep
//   a slot once it is known; a name that could not be kept for want of memory is looked up by
//   its text, as it always was. (Remembering.ChangesNothingThatCanBeSeen: a variable made
//   late, names in any case, long names; Stress.AMillionDistinctVariables.)
// - A shortcut (an operand, or a whole expression of two, read from the records of its tokens,
//   KnownExpression.h) is taken only after a full read of the same text: it needs the operands'
//   records, with the variable made or the value converted, and the record of the token after
//   them, each read from where the one before it ends, so every fault it skips was passed by
//   that read; and it stands for levels of nesting only where the depth guard would not check
//   them, leaving the others to the full read.
//   (Expression.NumbersInPlaceAreWhatTheValueOperationsGive, in a loop's later rounds;
//   RunLimits.NestingPastTheBoundIsAFaultNotACrash; Stress. NestingAtTheBoundAndOnePast.)
// - Stepping takes no shortcut, so that each value is a pause. (Stepping tests, among them
//   NeverChangesWhatARunComputesOrReports; the fuzzer's stepped run compares with the others.)
// - A block's ends depend only on the position right after its ТОГДА or ЦИКЛ, and a scan that
//   passes a nested block of its kind finds the same ends for it as its own scan would
//   (BlockMemo.h). (Remembering.ADeepNestOfConditionalsIsScannedOnceAndRunsTheSame counts the
//   scans.)
// - The memo's own allocations never end a run nor slow it: after the first that fails it
//   keeps nothing more for the run, and the lexer goes on reading the text. (Runner test
//   AMemoryLimitLeavesTheRunItsSpeed runs the runner under an address-space limit.)
// Nothing outlives the run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "interpreter/Lexeme.h"

namespace ruscript {

class TokenMemo {
public:
    // Forgets everything and is set up for a text of `length` bytes; false when even its
    // tables cannot be had (the run then reads without it).
    bool Reset(size_t length);
    // Releases all memory.
    void Release();

    // The record of the token read from `pos` (1 to length + 1), or null. The index of the
    // whole text is one block of zeroed address space, of which only the parts that are
    // written take memory.
    Lexeme* Find(int32_t pos) const { return index_[pos]; }

    // After a successful scan from `from`, with nothing kept for it: keeps the token, at the
    // end of the stream, if this is the position's second read. An identifier is kept only
    // with a kept name.
    Lexeme* Offer(int32_t from, const Lexeme& token);

    // The kept copy of an identifier's name (its slot -1 until its variable is made), found or
    // made; null when it was not kept and no more memory can be had. Its slot and its length
    // are kept just before its bytes (SlotOfKept, TextOfKept: Lexeme.h).
    const char* Intern(std::string_view name);

private:
    static constexpr size_t kNameHeader = kKeptNameHeader; // length, slot
    static constexpr size_t kChunkWords = size_t{1} << 14; // names are kept 64 KiB at a time
    // Records are kept this many at a time, between two empty ones, so that the record after
    // any record, and the one before it, can always be read (an empty one is read from nowhere).
    static constexpr size_t kChunkRecords = 2046;
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    void Fail() { full_ = true; }
    Lexeme* RecordRoom();
    char* NameRoom(size_t bytes);
    bool GrowNameIndex();

    bool full_ = false;
    std::unique_ptr<Lexeme*[], Free> index_; // by position: its record
    std::unique_ptr<uint64_t[], Free> seen_; // by position: read once
    // The stream, in chunks; the next record goes to next_, before chunkEnd_.
    std::vector<std::unique_ptr<Lexeme[]>> chunks_;
    Lexeme* next_ = nullptr;
    Lexeme* chunkEnd_ = nullptr;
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
