// All that the lexer remembers during one run with its memo: the tokens it read (TokenMemo.h)
// and the blocks its scans found (BlockMemo.h). A run's state holds it only by a pointer, so
// that only the lexer's own files, which include this, can reach it.
#pragma once

#include "interpreter/BlockMemo.h"
#include "interpreter/TokenMemo.h"

namespace ruscript {

struct LexerMemory {
    TokenMemo Tokens;
    BlockMemo Blocks;
};

} // namespace ruscript
