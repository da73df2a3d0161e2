// The interpreter's state: the scanning state, the variable table and what a run needs to
// bound itself. A run has one instance; every operation works on the one it is given.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "interpreter/BlockMemo.h"
#include "interpreter/LineIndex.h"
#include "interpreter/StepCommand.h"
#include "interpreter/TokenMemo.h"
#include "interpreter/Tokens.h"
#include "rtl/AnsiString.h"
#include "rtl/Variant.h"

namespace ruscript {

using rtl::AnsiString;
using rtl::Variant;

class RunHost;
class Recording;

// One variable: its name as the lexer gave it (upper case) and its value.
struct TVar {
    AnsiString Name;
    Variant Value;
};

struct State {
    AnsiString Source; // the program text, CP1251, CR LF line breaks
    RunLines Lines;    // of Source: the one line counter of a run (LineOf)
    int32_t Pos = 0;   // 1-based index of the next unread character
    TokenCode Token = TokenCode::tkIdent;
    std::string_view TokenText;        // text of the current token: a slice of Source, of a
                                       // KeyWords entry, or of IdentText
    std::array<char, 32> ShortIdent{}; // an identifier's upper-case text, when it fits here
    std::string IdentText;             // or when it does not (CP1251 bytes)
    // In order of creation; empty between runs. The records lie side by side in one heap
    // block, so the linear scan of a lookup walks memory in order.
    std::vector<TVar> Vars;

    // What the lexer remembers (when Remember is on; a run sets it from its limits), and the
    // entry of the current token, if it was remembered.
    bool Remember = false;
    TokenMemo Memo;
    TokenMemo::Entry* TokenEntry = nullptr;
    BlockMemo Blocks;

    // Pauses, when the run's host asks for them (Stepping.h). Pausing is the one test a
    // statement makes when it does not.
    bool Pausing = false;
    struct {
        StepCommand Mode = StepCommand::Continue;
        bool Values = false;        // Mode is NextOperation: values pause too
        int32_t StatementPos = 0;   // the statement in progress, its level, and whether
        int32_t StatementDepth = 0; // it is a loop
        bool StatementIsLoop = false;
        int32_t OverDepth = 0;         // StepOver: the next statement this shallow pauses,
        int32_t OverLoop = 0;          // but not the next round of the loop stepped over
        int32_t ValueEnd = 0;          // one past the text of the latest value
        int LastValue = 0;             // the latest value paused at, if a boolean: 1 true,
                                       // -1 false; 0 none, or a statement paused at since
        std::vector<bool> Breakpoints; // by line number
        // Each statement's first character and the end of what a pause at it shows, in the
        // order of the text, read by the check at the first pause (SpansRead).
        struct Span {
            int32_t Start, End;
        };
        std::vector<Span> Spans;
        bool SpansRead = false;
    } Pauses;

    // The recording the run keeps of its steps, if it keeps one (Recording.h).
    Recording* Record = nullptr;

    // The front end the run reports to, and its stop request (none outside a run).
    RunHost* Host = nullptr;
    const std::atomic<bool>* StopFlag = nullptr;

    // Bounds of a run.
    int32_t Depth = 0;                // open Expression and Statements calls
    const char* StackFloor = nullptr; // below this address the stack runs out (0: unknown)
    int32_t OpPos = 0;                // position of the value operation in progress
    uint64_t Steps = 0;               // statements and loop iterations so far
    uint64_t StepLimit = std::numeric_limits<uint64_t>::max(); // a run past it is interrupted
    uint64_t CheckAt = std::numeric_limits<uint64_t>::max();   // StepLimit, or 0 when pausing
    uint64_t PollEvery = 0; // the host is polled about this often (0: never), next at PollAt
    uint64_t PollAt = std::numeric_limits<uint64_t>::max();
};

// The line of a position of the run's text.
inline int32_t LineOf(const State& s, int32_t position) {
    return s.Lines.Of(s.Source.View(), position);
}

// The first character of the current token.
inline int32_t TokenStart(const State& s) {
    return s.Pos - static_cast<int32_t>(s.TokenText.size());
}

} // namespace ruscript
