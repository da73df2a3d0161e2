// The lexer of a run: reads one token at a time straight from Source at Pos into the current
// token (Token, Pos and the record Current), through the pure scan of Scan.h.
//
// A run reads its text through one of two lexers, chosen once for the run: ScanningLexer
// scans every token from the text each time it is read; RecallingLexer gives a token that it
// has read before from its memo (TokenMemo.h, which says why nothing changes). The statements
// and expressions are written once for both: they ask the lexer for the next token, for a mark
// of a saved position to read on from, for the slot of the current variable, for a number
// literal's value and for the ends of a block, and the expression code's shortcuts
// (KnownExpression.h) ask RecallingLexer for the records that follow and the operands they
// know; none of them sees the memo itself.
#pragma once

#include <memory>
#include <string_view>

#include "interpreter/Errors.h"
#include "interpreter/Operations.h"
#include "interpreter/Scan.h"
#include "interpreter/State.h"

namespace ruscript {

// Exactly one token, a comment included, into the state. Raises codes 2, 3 and 4.
void ScanToken(State& s);

// The next token that is not a comment, scanned from the text. Raises codes 2, 3 and 4.
void NextToken(State& s);

// The current token's text: a keyword's table entry, an identifier in upper case, or the
// literal as written; empty at the end of the text.
inline std::string_view TokenText(const State& s) {
    const Lexeme& token = *s.Current;
    const size_t length = token.Length != kLongToken ? token.Length : s.LongLength;
    if (token.Flags & kInSource) return {s.Source.data() + (s.Pos - 1 - length), length};
    if (token.Token() == TokenCode::tkIdent) return {token.Text, length};
    return KeyWords[token.Code];
}

// The fault `code` at the current token unless it is `token`.
inline void ExpectToken(const State& s, TokenCode token, ErrorCode code) {
    if (s.Token != token) RaiseInterpError(s, code, TokenStart(s));
}

// Reads every token from the text each time.
struct ScanningLexer {
    static void Next(State& s) { NextToken(s); }

    // A position saved right after a keyword, to read on from there again (ReadFrom).
    struct Mark {
        int32_t Pos;
    };
    static Mark Here(const State& s) { return {s.Pos}; }
    static int32_t PositionOf(const Mark& mark) { return mark.Pos; }
    static void ReadFrom(State& s, Mark& mark) {
        s.Pos = mark.Pos;
        NextToken(s);
    }

    // The current identifier's variable slot: looked up by the name's text.
    static int32_t& VarSlot(State& s) { return s.ScratchSlot = kUnknownSlot; }

    // The current identifier, its text and slot kept while a statement reads on.
    class HeldName {
    public:
        explicit HeldName(const State& s) : text_(TokenText(s)) {}
        std::string_view Text() const { return text_.View(); }
        int32_t& Slot() { return slot_; }

    private:
        AnsiString text_; // the next scan overwrites the scanner's buffer
        int32_t slot_ = kUnknownSlot;
    };

    // The current number literal's value; R1 or R3 at its start when it is malformed.
    static double Number(State& s) { return NumberValue(s, TokenStart(s), TokenText(s)); }

    // Entered with ТОГДА current (the conditional's ЕСЛИ at `ifPos`) or ЦИКЛ current (its body
    // at `bodyPos`); returns the block's ends with its closing keyword current.
    static BlockEnds IfBlock(State& s, int32_t ifPos);
    static int32_t LoopEnd(State& s, int32_t bodyPos);
};

// Gives a token that it has read before from its memo; reads the text otherwise.
struct RecallingLexer {
    // The record after the current one, when it holds the token read from Pos: one step,
    // tested by where the record's read starts, with no load before it.
    [[gnu::always_inline]] static Lexeme* Following(const State& s) {
        Lexeme* next = s.Current + 1;
        return next->From == s.Pos ? next : nullptr;
    }
    // The record of the token read from Pos, if the memo holds one: the step above, else the
    // one that the index finds (where Pos was set back, as to a loop's condition).
    [[gnu::always_inline]] static Lexeme* Upcoming(const State& s) {
        if (Lexeme* next = Following(s)) [[likely]]
            return next;
        return RecordAt(s, s.Pos);
    }
    // The same after a record of the memo: the one next to it, when it was read from where
    // `record` ends.
    [[gnu::always_inline]] static Lexeme* After(Lexeme& record) {
        Lexeme* next = &record + 1;
        return next->From == record.End ? next : nullptr;
    }

    [[gnu::always_inline]] static void Next(State& s) {
        if (Lexeme* next = Following(s)) [[likely]]
            return Recall(s, *next);
        Reach(s);
    }

    // A saved position, and the record of the token read from it once one is known, so that
    // reading on from it again takes no search.
    struct Mark {
        int32_t Pos;
        Lexeme* Next;
    };
    [[gnu::always_inline]] static Mark Here(const State& s) { return {s.Pos, Following(s)}; }
    static int32_t PositionOf(const Mark& mark) { return mark.Pos; }
    [[gnu::always_inline]] static void ReadFrom(State& s, Mark& mark) {
        if (mark.Next) [[likely]]
            return Recall(s, *mark.Next);
        s.Pos = mark.Pos;
        Reach(s);
        if (s.Current->From == mark.Pos) mark.Next = s.Current; // a record of the memo
    }
    [[gnu::always_inline]] static void Recall(State& s, Lexeme& record) {
        s.Current = &record;
        s.Token = record.Token();
        s.Pos = record.End;
    }
    // The record of the token read from Pos found by its position; else a scan from Pos,
    // offered to the memo, its name kept (out of line, so that the search takes no frame).
    static void Reach(State& s);
    [[gnu::noinline]] static void ReadAndRemember(State& s);
    // The record of the token read from `pos`, if the memo holds one.
    static Lexeme* RecordAt(const State& s, int32_t pos);

    // The slot of the kept name; a name that could not be kept is looked up by its text.
    [[gnu::always_inline]] static int32_t& VarSlot(State& s) {
        if (s.Current->Flags & kNamed) [[likely]]
            return SlotOfKept(s.Current->Text);
        return ScanningLexer::VarSlot(s);
    }

    class HeldName {
    public:
        explicit HeldName(const State& s) : kept_(s.Current->Text) {
            if (s.Current->Flags & kNamed) [[likely]]
                return;
            copy_ = std::make_unique<ScanningLexer::HeldName>(s);
        }
        std::string_view Text() const { return copy_ ? copy_->Text() : TextOfKept(kept_); }
        int32_t& Slot() { return copy_ ? copy_->Slot() : SlotOfKept(kept_); }

    private:
        const char* kept_;
        std::unique_ptr<ScanningLexer::HeldName> copy_; // of a name that could not be kept
    };

    static double Number(State& s) {
        Lexeme& literal = *s.Current;
        if (literal.Flags & kHasValue) return literal.Value;
        const double value = NumberValue(s, TokenStart(s), TokenText(s));
        if (literal.From != 0) { // converted once, the literal's record keeps its value
            literal.Value = value;
            literal.Flags |= kHasValue;
        }
        return value;
    }

    // Whether the record holds an operand that KnownValue may know: a name, or a number.
    [[gnu::always_inline]] static bool MayKnow(const Lexeme& record) {
        return record.Token() == TokenCode::tkIdent || record.Flags & kHasValue;
    }
    // The operand that the record `operand` holds, when it is known without a read: a variable
    // that exists (`var`), or a number whose value is known (`number`, `var` null). What reading
    // it would give, without a fault to raise; the record of the token after it, or null.
    [[gnu::always_inline]] static Lexeme* KnownValue(const State& s, Lexeme& operand,
                                                     const Variant*& var, double& number) {
        if (operand.Token() == TokenCode::tkIdent) {
            int32_t slot = operand.Slot;
            if (slot < 0) [[unlikely]] {
                slot = SlotOfKept(operand.Text);
                if (slot < 0) return nullptr;
                operand.Slot = slot; // made once, the variable keeps its place
            }
            var = &s.Vars[static_cast<size_t>(slot)].Value;
            return After(operand);
        }
        if (operand.Flags & kHasValue) { // only a number literal's value is kept
            var = nullptr;
            number = operand.Value;
            return After(operand);
        }
        return nullptr;
    }

    // The ends kept in the entry of the current ТОГДА or ЦИКЛ, else found out of line.
    [[gnu::always_inline]] static BlockEnds IfBlock(State& s, int32_t ifPos) {
        if (s.Current->Flags & kHasBlock) [[likely]]
            return AtClosing(s, TokenCode::tkEndIf, s.Current->Block);
        return FindIfBlock(s, ifPos);
    }
    [[gnu::always_inline]] static int32_t LoopEnd(State& s, int32_t bodyPos) {
        if (s.Current->Flags & kHasBlock) [[likely]]
            return AtClosing(s, TokenCode::tkEndLoop, s.Current->Block).EndPos;
        return FindLoopEnd(s, bodyPos);
    }
    static BlockEnds FindIfBlock(State& s, int32_t ifPos);
    static int32_t FindLoopEnd(State& s, int32_t bodyPos);

    // The block's closing keyword current, as where its scan would stop.
    static BlockEnds AtClosing(State& s, TokenCode closing, BlockEnds block) {
        s.Current = &s.Closing(closing);
        s.Token = closing;
        s.Pos = block.EndPos;
        return block;
    }
};

// Sets the lexer up for a run of Source, with its memo when `remember`; true when the run
// reads through RecallingLexer (the memo's own tables could be had). EndReading lets it all go.
bool BeginReading(State& s, bool remember);
void EndReading(State& s);

} // namespace ruscript
