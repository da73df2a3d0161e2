// The interpreter's state: the scanning state, the variable table and what a run needs to
// bound itself. A run has one instance; every operation works on the one it is given.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/Lexeme.h"
#include "interpreter/LineIndex.h"
#include "interpreter/Nesting.h"
#include "interpreter/StepCommand.h"
#include "interpreter/TVar.h"

namespace ruscript {

class RunHost;
class Recording;
class VarIndex;
struct LexerMemory;

// The stop request of a state that belongs to no run: never set.
inline const std::atomic<bool> kNeverStopped{false};

struct State {
    State(); // both where the lexer's memory is known (Lexer.cpp)
    ~State();
    State(const State&) = delete; // Current may point into the state itself
    State& operator=(const State&) = delete;

    AnsiString Source; // the program text, CP1251, CR LF line breaks
    RunLines Lines;    // of Source: the one line counter of a run (LineOf)
    int32_t Pos = 0;   // 1-based index of the next unread character
    TokenCode Token = TokenCode::tkIdent;
    // The state's own records, none read from any position (From 0), side by side so that the
    // record after each can be read: the current token when no record of the memo holds it
    // (Scratch), КОНЕЦЕСЛИ and КОНЕЦЦИКЛА where a known block ends (Closing), and an empty one.
    std::array<Lexeme, 4> Own{};
    // The current token, as one record: one of the memo's, or one of the state's own. Its text
    // is TokenText (Lexer.h); it begins at TokenStart.
    Lexeme* Current = &Own[0];
    Lexeme& Scratch() { return Own[0]; }
    Lexeme& Closing(TokenCode closing) { return Own[closing == TokenCode::tkEndLoop ? 2 : 1]; }
    int32_t LongLength = 0;             // the current token's length when its Length is kLongToken
    std::array<Variant, 4> Computed;    // numbers that the shortcuts compute (KnownExpression.h)
    std::array<char, 32> ShortIdent{};  // a scanned identifier's upper-case text, when it fits
    std::string IdentText;              // or when it does not (CP1251 bytes)
    int32_t ScratchSlot = kUnknownSlot; // the slot of an identifier that has none of its own
    // In order of creation; empty between runs. The records lie side by side in one heap
    // block, so the linear scan of a lookup walks memory in order.
    std::vector<TVar> Vars;
    VarIndex* Index = nullptr; // a name index of Vars, kept up to date while set (VarTable.h)

    // What the lexer remembers during a run with its memo (LexerMemory.h), null otherwise:
    // only the lexer's files reach it.
    std::unique_ptr<LexerMemory> Memory;
    uint32_t BlockScans = 0; // block scans in the latest run, memo or none, for the tests
    int32_t TicksToPoll = 0; // operators and scanned tokens until the stop is polled (Guards.h)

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

    // The front end the run reports to, and its stop request (never set outside a run).
    RunHost* Host = nullptr;
    const std::atomic<bool>* StopFlag = &kNeverStopped;

    // Bounds of a run.
    int32_t Depth = 0;                // open Expression and Statements calls
    int32_t DepthLimit = kMaxNesting; // deeper is R7; less on a small stack (Guards.h)
    const char* StackFloor = nullptr; // below this address the stack runs out (0: unknown)
    int32_t OpPos = 0;                // position of the value operation in progress
    uint64_t Steps = 0;               // statements and loop iterations counted so far
    uint64_t StepLimit = std::numeric_limits<uint64_t>::max(); // a run past it is interrupted
    uint64_t CheckAt = std::numeric_limits<uint64_t>::max();   // StepLimit, or 0 when pausing
    uint64_t PollEvery = 0; // the host is polled about this often (0: never), next at PollAt
    uint64_t PollAt = std::numeric_limits<uint64_t>::max();
    // The quick test's countdown (Guards.h): the checks left before the slow one, CheckAt less
    // Steps, as armed; the steps taken since are counted into Steps when it is synced.
    int64_t Countdown = std::numeric_limits<int64_t>::max();
    int64_t Armed = std::numeric_limits<int64_t>::max();
};

// The line of a position of the run's text.
inline int32_t LineOf(const State& s, int32_t position) {
    return s.Lines.Of(s.Source.View(), position);
}

// The first character of the current token.
inline int32_t TokenStart(const State& s) {
    const uint16_t length = s.Current->Length;
    return s.Pos - (length != kLongToken ? length : s.LongLength);
}

// The same for a current token known to be a keyword or an operator, whose text is never long.
inline int32_t KeywordStart(const State& s) {
    return s.Pos - s.Current->Length;
}

} // namespace ruscript
