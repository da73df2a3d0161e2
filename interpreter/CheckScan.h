// What the check knows of a text before it reads the grammar: its tokens as the check reads
// them, and, from one pass over them, the lexical faults, which block keyword closes which (as
// the run's block scans pair them) and where the parentheses are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "interpreter/Check.h"
#include "interpreter/Tokens.h"

namespace ruscript {

constexpr int32_t kNone = -1;

// A lexical fault stood here: the rest of its line is not read (the rest of the text, after an
// unclosed comment). No token the check reads is a comment, so the code is free for it.
constexpr TokenCode kBarrier = TokenCode::tkComment;

// One token: ScanAt's, comments skipped, a lexical fault as a barrier.
struct CheckToken {
    TokenCode Code = TokenCode::tkEnd;
    int32_t Start = 0, End = 0;                  // End one past the token
    int32_t Resume = 0;                          // where the next token's scan starts
    ErrorCode Fault = ErrorCode::UnexpectedChar; // a barrier's
    int32_t FaultPos = 0;                        // where a run reports it
};

// The token that starts at `pos` or after it.
CheckToken TokenAt(std::string_view text, int32_t pos);

// A keyword made of letters that the lexer found at the beginning of a name, letters or digits
// following it at once (ИМЯ: И, then МЯ).
bool IsSplitName(std::string_view text, const CheckToken& token);

// One past the name that begins at `start`: its letters, digits and underscores.
int32_t NameEnd(std::string_view text, int32_t start);

// The blocks of a text, found in one pass over its tokens, which also marks its lexical faults
// and the blocks it never closes.
class Blocks {
public:
    Blocks(std::string_view text, std::deque<CheckMark>& marks);

    struct Pair {
        int32_t Key, Value;
    };
    // Where the КОНЕЦЕСЛИ of the ЕСЛИ at `start` starts, or kNone.
    int32_t IfEnd(int32_t start) const { return Find(ifs_, start); }
    // The ИНАЧЕ at the ЕСЛИ's own level, in order, as {ЕСЛИ, ИНАЧЕ}.
    std::span<const Pair> ElsesOf(int32_t start) const;
    // Where the КОНЕЦЦИКЛА of the ЦИКЛ at `start` starts, or kNone.
    int32_t LoopEnd(int32_t start) const { return Find(loops_, start); }
    // The first КОНЕЦЦИКЛА at or after `pos` that no ЦИКЛ pairs, or kNone.
    int32_t UnpairedEndLoopFrom(int32_t pos) const;
    // Whether an ЕСЛИ or ЦИКЛ that the text never closes starts at `start`.
    bool Unclosed(int32_t start) const;
    // The first block keyword at or after `pos` and before `limit`, or 0.
    int32_t BlockKeywordFrom(int32_t pos, int32_t limit) const {
        return keywords_.After(pos - 1, limit);
    }
    PositionSet TakeParens() { return std::move(parens_); }

private:
    static int32_t Find(const std::vector<Pair>& pairs, int32_t key);
    std::vector<Pair> ifs_, elses_, loops_; // sorted by their keys
    std::vector<int32_t> unpairedEndLoops_, unclosed_;
    PositionSet parens_, keywords_;
};

} // namespace ruscript
