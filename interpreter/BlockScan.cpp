// The ends of a conditional's and a loop's blocks, as the lexers give them: found by a lexical
// scan that counts the keywords of its own kind of block, or, by RecallingLexer, remembered
// (in the entry of the block's ТОГДА or ЦИКЛ, and in BlockMemo for the blocks a scan passes).
#include <new>
#include <vector>

#include "interpreter/Guards.h"
#include "interpreter/Lexer.h"
#include "interpreter/LexerMemory.h"

namespace ruscript {
namespace {

// The blocks of its kind that a scan passes, noted in `notes` as their own ends are found (none
// when there is no memo); after a note that cannot be had for want of memory, no more.
template <typename Open> class NestedBlocks {
public:
    explicit NestedBlocks(BlockMemo* notes) : notes_(notes) {}
    void Opened(Open block) {
        if (!notes_) return;
        try {
            open_.push_back(block);
        } catch (const std::bad_alloc&) {
            notes_ = nullptr;
        }
    }
    Open* Innermost() { return notes_ ? &open_.back() : nullptr; }
    template <typename Note> void Closed(Note note) {
        if (!notes_) return;
        note(*notes_, open_.back());
        open_.pop_back();
    }

private:
    BlockMemo* notes_;
    std::vector<Open> open_;
};

// The conditional's block, from right after its ТОГДА: the last ИНАЧЕ at depth 1 and the
// matching КОНЕЦЕСЛИ. The conditionals nested in it are noted on the way (by their ЕСЛИ).
template <class Lex> BlockEnds ScanIfBlock(State& s, BlockMemo* notes) {
    struct Open {
        int32_t ifPos;
        int32_t elsePos;
    };
    ++s.BlockScans;
    NestedBlocks<Open> nested(notes);
    BlockEnds block{};
    for (int depth = 1; depth > 0;) {
        CountTowardsPoll(s);
        Lex::Next(s);
        switch (s.Token) {
        case TokenCode::tkIf:
            ++depth;
            nested.Opened({TokenStart(s), 0});
            break;
        case TokenCode::tkElse:
            if (depth == 1)
                block.ElsePos = s.Pos;
            else if (Open* inner = nested.Innermost())
                inner->elsePos = s.Pos;
            break;
        case TokenCode::tkEndIf:
            if (--depth > 0)
                nested.Closed([&](BlockMemo& memo, const Open& inner) {
                    memo.NoteIf(inner.ifPos, {inner.elsePos, s.Pos});
                });
            break;
        case TokenCode::tkEnd: RaiseInterpError(s, ErrorCode::MissingEndIf, s.Pos);
        default: break;
        }
    }
    block.EndPos = s.Pos;
    return block;
}

// The loop's body, from right after its ЦИКЛ, to right after the matching КОНЕЦЦИКЛА; nested
// loops count by their ЦИКЛ, and are noted on the way (by the position after it).
template <class Lex> int32_t ScanLoopBody(State& s, BlockMemo* notes) {
    ++s.BlockScans;
    NestedBlocks<int32_t> nested(notes);
    for (int depth = 1; depth > 0;) {
        CountTowardsPoll(s);
        Lex::Next(s);
        switch (s.Token) {
        case TokenCode::tkLoop:
            ++depth;
            nested.Opened(s.Pos);
            break;
        case TokenCode::tkEndLoop:
            if (--depth > 0)
                nested.Closed(
                    [&](BlockMemo& memo, int32_t bodyPos) { memo.NoteLoop(bodyPos, s.Pos); });
            break;
        case TokenCode::tkEnd: RaiseInterpError(s, ErrorCode::MissingEndLoop, s.Pos);
        default: break;
        }
    }
    return s.Pos;
}

// The record of the current ТОГДА or ЦИКЛ, where its block's ends are kept; none for a token
// that the memo does not hold.
Lexeme* KeeperOf(State& s) {
    return s.Current->From != 0 ? s.Current : nullptr;
}

void Keep(Lexeme* keeper, BlockEnds block) {
    if (!keeper) return;
    keeper->Block = block;
    keeper->Flags |= kHasBlock;
}

} // namespace

BlockEnds ScanningLexer::IfBlock(State& s, int32_t) {
    return ScanIfBlock<ScanningLexer>(s, nullptr);
}

int32_t ScanningLexer::LoopEnd(State& s, int32_t) {
    return ScanLoopBody<ScanningLexer>(s, nullptr);
}

BlockEnds RecallingLexer::FindIfBlock(State& s, int32_t ifPos) {
    Lexeme* const keeper = KeeperOf(s);
    BlockMemo& blocks = s.Memory->Blocks;
    if (const BlockEnds* noted = blocks.FindIf(ifPos)) {
        Keep(keeper, *noted);
        return AtClosing(s, TokenCode::tkEndIf, *noted);
    }
    const BlockEnds block = ScanIfBlock<RecallingLexer>(s, &blocks);
    blocks.NoteIf(ifPos, block);
    Keep(keeper, block);
    return block;
}

int32_t RecallingLexer::FindLoopEnd(State& s, int32_t bodyPos) {
    Lexeme* const keeper = KeeperOf(s);
    BlockEnds block{};
    BlockMemo& blocks = s.Memory->Blocks;
    if (const int32_t* noted = blocks.FindLoop(bodyPos)) {
        block.EndPos = *noted;
        Keep(keeper, block);
        return AtClosing(s, TokenCode::tkEndLoop, block).EndPos;
    }
    block.EndPos = ScanLoopBody<RecallingLexer>(s, &blocks);
    blocks.NoteLoop(bodyPos, block.EndPos);
    Keep(keeper, block);
    return block.EndPos;
}

} // namespace ruscript
