// The lexer: reads one token at a time straight from Source at Pos into the current token
// (Token, Pos and the record Current). Keywords and operators are matched by prefix,
// case-insensitively, in the order of KeyWords. Under it lies a pure scan of one token at a
// position of any text, which reports a lexical fault instead of raising it, so that the editor
// can ask it as well.
//
// A run reads its text through one of two lexers, chosen once for the run: ScanningLexer
// scans every token from the text each time it is read; RecallingLexer gives a token that it
// has read before from its memo (TokenMemo.h, which says why nothing changes). The statements
// and expressions are written once for both: they ask the lexer for the next token, for a mark
// of a saved position to read on from, for the slot of the current variable, for a number
// literal's value, for the ends of a block and for the shortcuts of an operand, an expression or
// an assignment that it knows whole, and never see how it knows.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "interpreter/Cp1251Literal.h"
#include "interpreter/Errors.h"
#include "interpreter/Guards.h"
#include "interpreter/Operations.h"
#include "interpreter/State.h"

namespace ruscript {

// Texts of the keyword and operator tokens by code (CP1251); codes 0-2, 30 and 31 are empty.
inline constexpr std::array<std::string_view, kTokenCount> KeyWords = {
    "" /* identifier */,  // 0
    "" /* string */,      // 1
    "" /* number */,      // 2
    Cp1251<"ЦЕЛ">,        // 3
    Cp1251<"АБС">,        // 4
    Cp1251<"СООБЩИТЬ">,   // 5
    Cp1251<"ЕСЛИ">,       // 6
    Cp1251<"ТОГДА">,      // 7
    Cp1251<"ИНАЧЕ">,      // 8
    Cp1251<"КОНЕЦЕСЛИ">,  // 9
    Cp1251<"ПОКА">,       // 10
    Cp1251<"ЦИКЛ">,       // 11
    Cp1251<"КОНЕЦЦИКЛА">, // 12
    Cp1251<"ИЛИ">,        // 13
    Cp1251<"И">,          // 14
    Cp1251<"НЕ">,         // 15
    "=",                  // 16
    "<>",                 // 17
    "<=",                 // 18
    ">=",                 // 19
    "<",                  // 20
    ">",                  // 21
    "+",                  // 22
    "-",                  // 23
    "*",                  // 24
    "/",                  // 25
    "^",                  // 26
    "(",                  // 27
    ")",                  // 28
    ";",                  // 29
    "" /* comment */,     // 30
    "" /* end */,         // 31
};

namespace detail {
// The first entry that matches wins, so where one entry is a prefix of another the longer one
// must come first (ИНАЧЕ and ИЛИ before И, "<>" and "<=" before "<", ">=" before ">"): no entry
// may begin with an earlier one, or it could never match.
consteval bool EveryKeyWordCanMatch() {
    for (int later = CodeOf(TokenCode::tkInt); later <= CodeOf(TokenCode::tkSemicolon); ++later)
        for (int earlier = CodeOf(TokenCode::tkInt); earlier < later; ++earlier)
            if (KeyWords[later].starts_with(KeyWords[earlier])) return false;
    return true;
}
} // namespace detail
static_assert(detail::EveryKeyWordCanMatch(), "a keyword stands after one of its prefixes");

// What one scan finds at `pos` (1-based) of `text`, comments included: the token, where it
// begins once blanks are skipped, and where it ends (the Pos after it). A lexical fault (codes 2,
// 3 and 4) is reported with the place the lexer gives it; Start is then where the open string
// or comment began, or the unexpected character itself.
struct Scan {
    TokenCode Token = TokenCode::tkEnd;
    int32_t Start = 0;
    int32_t End = 0;
    std::optional<ErrorCode> Fault;
    int32_t FaultPos = 0;
};
Scan ScanAt(std::string_view text, int32_t pos);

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

// What a lexer knows whole of an expression (RecallingLexer::KnownExpression).
enum class Known { None, Operand, Whole };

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

    // The current number literal's value; R1 or R3 at `start` when it is malformed.
    static double Number(State& s, int32_t start) { return NumberValue(s, start, TokenText(s)); }

    // Operands and expressions read whole: never here.
    static bool FirstOperand(State&, Variant&) { return false; }
    static bool AssignKnown(State&, Variant&) { return false; }
    static Known KnownExpression(State&, int32_t, Variant&, const Variant*&, double&) {
        return Known::None;
    }
    static bool SimpleExpression(State&, int32_t, Variant&) { return false; }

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
    // offered to the memo, its name kept.
    static void Reach(State& s);
    static void ReadAndRemember(State& s);

    // The slot of the kept name; a name that could not be kept is looked up by its text.
    [[gnu::always_inline]] static int32_t& VarSlot(State& s) {
        if (s.Current->Flags & kNamed) [[likely]]
            return TokenMemo::SlotOf(s.Current->Text);
        return ScanningLexer::VarSlot(s);
    }

    class HeldName {
    public:
        explicit HeldName(const State& s) : kept_(s.Current->Text) {
            if (s.Current->Flags & kNamed) [[likely]]
                return;
            copy_ = std::make_unique<ScanningLexer::HeldName>(s);
        }
        std::string_view Text() const { return copy_ ? copy_->Text() : TokenMemo::TextOf(kept_); }
        int32_t& Slot() { return copy_ ? copy_->Slot() : TokenMemo::SlotOf(kept_); }

    private:
        const char* kept_;
        std::unique_ptr<ScanningLexer::HeldName> copy_; // of a name that could not be kept
    };

    static double Number(State& s, int32_t start) {
        Lexeme& literal = *s.Current;
        if (literal.Flags & kHasValue) return literal.Value;
        const double value = NumberValue(s, start, TokenText(s));
        if (literal.From != 0) { // converted once, the literal's record keeps its value
            literal.Value = value;
            literal.Flags |= kHasValue;
        }
        return value;
    }

    // An operand that the memo knows whole, from its record `operand` on, read at nesting
    // level `level`: a variable that exists (`var`), a number whose value is known (`number`,
    // `var` null), or ЦЕЛ or АБС of one such operand or of two joined by an operator (each of
    // them also one in parentheses), and with `groups` one in parentheses itself, computed into
    // `computed` (`var`) when that cannot fail and the levels of its argument are not checked
    // ones. What reading it would give, without a fault to raise; the record of the
    // token after it, or null.
    [[gnu::always_inline]] static Lexeme* KnownOperand(const State& s, Lexeme& operand,
                                                       int32_t level, const Variant*& var,
                                                       double& number, Variant& computed,
                                                       bool groups = false) {
        if (operand.Token() == TokenCode::tkIdent) {
            int32_t slot = operand.Slot;
            if (slot < 0) [[unlikely]] {
                slot = TokenMemo::SlotOf(operand.Text);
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
        Lexeme* closing = nullptr;
        if (operand.Token() == TokenCode::tkInt || operand.Token() == TokenCode::tkAbs)
            closing = KnownFunction(s, operand, level, computed);
        else if (groups && operand.Token() == TokenCode::tkLParen)
            closing = KnownArgument(s, operand, level, computed);
        if (!closing) return nullptr;
        var = &computed;
        return After(*closing);
    }
    // "(" at `open`, read at `level`, an operand, perhaps an operator and an operand, ")": the
    // value inside, into `value` (empty), when the calls would compute a number without a fault
    // and the levels inside are not checked ones; the record of the ")", or null.
    static Lexeme* KnownArgument(const State& s, Lexeme& open, int32_t level, Variant& value);
    // ЦЕЛ or АБС and its argument so: the function's value as CallFunction computes it.
    static Lexeme* KnownFunction(const State& s, Lexeme& function, int32_t level, Variant& value);

    // The first operand of an expression, into `value` (empty), when the memo knows it whole:
    // what reading it would give, which leaves the token after it current.
    [[gnu::always_inline]] static bool FirstOperand(State& s, Variant& value) {
        Lexeme* operand = Following(s);
        if (!operand) return false;
        const Variant* var;
        double number = 0;
        Lexeme* after = KnownOperand(s, *operand, s.Depth, var, number, value);
        if (!after) return false;
        if (var != &value) SetValue(value, var, number);
        Recall(s, *after);
        return true;
    }

    // What the memo knows whole of the expression that Expression(minPriority) would read
    // from here. Operand: one operand (`var`, or `number` when `var` is null) that the token
    // after it ends, which is now current. Whole: operands joined by operators taken left to
    // right (each ending the right operand of the one before: of no higher priority; more than
    // two in KnownChain), which the token after them ends, or one computed operand, its value
    // into `value` (empty) as Apply computes it, the token after them current. None: neither, and
    // nothing is read. A level that the depth guard would check is left to the calls.
    [[gnu::always_inline]] static Known KnownExpression(State& s, int32_t minPriority,
                                                        Variant& value, const Variant*& var,
                                                        double& number) {
        Lexeme* first = Following(s);
        if (!first) return Known::None;
        Lexeme* op = KnownOperand(s, *first, s.Depth + 1, var, number, value);
        if (!op) return Known::None;
        if (BinaryPriority(op->Token()) <= minPriority) {
            if (IsCheckedLevel(s.Depth + 1)) return Known::None;
            Recall(s, *op);
            return var == &value ? Known::Whole : Known::Operand;
        }
        if (!NextTwoLevelsUnchecked(s.Depth)) return Known::None;
        Lexeme* second = After(*op);
        if (!second) return Known::None;
        const Variant* rightVar = nullptr;
        double rightNumber = 0;
        Lexeme* after = KnownOperand(s, *second, s.Depth + 2, rightVar, rightNumber, s.Computed[0]);
        if (!after) return Known::None;
        const int32_t next = BinaryPriority(after->Token());
        if (next > minPriority) {
            if (next > BinaryPriority(op->Token())) return Known::None; // the operand goes on
            return KnownChain(s, minPriority, value,
                              {var, number, op, after, rightVar, rightNumber});
        }
        CountTowardsPoll(s);
        Recall(s, *after);
        double a, b;
        if (RealOf(var, number, a) && RealOf(rightVar, rightNumber, b) &&
            ApplyToReals(value, op->Token(), a, b))
            return Known::Whole; // two reals, as Apply would compute them
        if (var != &value) SetValue(value, var, number);
        const int32_t operatorPos = op->End - op->Length;
        if (rightVar)
            Apply(s, operatorPos, value, op->Token(), *rightVar);
        else
            Apply(s, operatorPos, value, op->Token(), rightNumber);
        return Known::Whole;
    }
    // The first two operands of a longer expression, as KnownExpression read them.
    struct KnownStart {
        const Variant* var;
        double number;
        Lexeme* op;
        Lexeme* after;
        const Variant* rightVar;
        double rightNumber;
    };
    // KnownExpression of three operands and more: their operators taken left to right, each
    // ending the right operand of the one before (of no higher priority), all read before any
    // is applied, then each applied where the calls would apply it.
    static Known KnownChain(State& s, int32_t minPriority, Variant& value, const KnownStart& start);
    static constexpr int kKnownSteps = 4;

    // An expression that Expression(0) would read from here, when the memo knows it whole as
    // one operand or two that give a number in place, computed straight into `target`, which
    // holds no string: what evaluating it and assigning the value would give. False: nothing
    // read, nothing changed.
    [[gnu::always_inline]] static bool AssignKnown(State& s, Variant& target) {
        Lexeme* first = Following(s);
        if (!first || (first->Token() != TokenCode::tkIdent && !(first->Flags & kHasValue)))
            return false;
        const Variant* var = nullptr;
        double number = 0;
        Lexeme* op = KnownOperand(s, *first, s.Depth + 1, var, number, s.Computed[0]);
        if (!op) return false;
        if (BinaryPriority(op->Token()) == 0) {
            if (IsCheckedLevel(s.Depth + 1)) return false;
            Recall(s, *op);
            if (var)
                target.SetCopyOf(*var);
            else
                target.SetNumberReal(number);
            return true;
        }
        if (!NextTwoLevelsUnchecked(s.Depth)) return false;
        Lexeme* second = After(*op);
        const Variant* rightVar = nullptr;
        double rightNumber = 0;
        Lexeme* after =
            second ? KnownOperand(s, *second, s.Depth + 2, rightVar, rightNumber, s.Computed[1])
                   : nullptr;
        double a, b;
        if (!after || BinaryPriority(after->Token()) != 0 || !RealOf(var, number, a) ||
            !RealOf(rightVar, rightNumber, b))
            return false;
        CountTowardsPoll(s);
        if (!ApplyToReals(target, op->Token(), a, b)) return false; // `target` as it was
        Recall(s, *after);
        return true;
    }

    // The same, its value into `value` (empty) in either case.
    [[gnu::always_inline]] static bool SimpleExpression(State& s, int32_t minPriority,
                                                        Variant& value) {
        const Variant* var = nullptr;
        double number = 0;
        switch (KnownExpression(s, minPriority, value, var, number)) {
        case Known::Operand: SetValue(value, var, number); return true;
        case Known::Whole: return true;
        case Known::None: break;
        }
        return false;
    }
    // A known operand as a real, when it is one.
    [[gnu::always_inline]] static bool RealOf(const Variant* var, double number, double& real) {
        if (!var) {
            real = number;
            return true;
        }
        real = var->RealPayload();
        return var->Type() == rtl::VarType::VT_R8;
    }
    [[gnu::always_inline]] static void SetValue(Variant& value, const Variant* var, double number) {
        if (var)
            value.SetCopyOf(*var);
        else
            value.SetNumberReal(number);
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

namespace detail {
enum : unsigned char { kLetter = 1, kDigit = 2, kSpace = 4, kIdentTail = 8 };
extern const std::array<unsigned char, 256> kCharClass;
inline bool Has(char ch, unsigned char cls) {
    return (kCharClass[static_cast<unsigned char>(ch)] & cls) != 0;
}
} // namespace detail

inline bool IsLetter(char ch) {
    return detail::Has(ch, detail::kLetter);
}
inline bool IsDigit(char ch) {
    return detail::Has(ch, detail::kDigit);
}
inline bool IsSpace(char ch) {
    return detail::Has(ch, detail::kSpace);
}

AnsiString UpperText(std::string_view text);

} // namespace ruscript
