// The expression code's shortcuts over what the lexer has read before: an operand, an
// expression of two operands or a few, or an assignment, whose tokens' records RecallingLexer
// gives (Lexer.h), computed in place as the calls of Expression.cpp would compute them (InPlace.h)
// when that cannot fail, the tokens after them current; else nothing is read and the calls read
// the text. A shortcut stands for levels of nesting only where the depth guard would not check
// them. TokenMemo.h says why what they give is what the calls give. A run that scans every
// token, and a run that pauses, takes none.
#pragma once

#include <cstdint>

#include "interpreter/Guards.h"
#include "interpreter/InPlace.h"
#include "interpreter/Lexer.h"

namespace ruscript {

// What a shortcut gives of an expression (Shortcuts::KnownExpression).
enum class Known { None, Operand, Whole };

// None, for a lexer that keeps no records.
template <class Lex> struct Shortcuts {
    static bool FirstOperand(State&, Variant&) { return false; }
    static bool AssignKnown(State&, Variant&) { return false; }
    static Known KnownExpression(State&, int32_t, Variant&, const Variant*&, double&) {
        return Known::None;
    }
    static bool SimpleExpression(State&, int32_t, Variant&) { return false; }
};

template <> struct Shortcuts<RecallingLexer> {
    using Lexer = RecallingLexer;

    // An operand that the lexer's records show whole, from its record `operand` on, read at
    // nesting level `level`: a variable that exists (`var`), a number whose value is known
    // (`number`, `var` null), or a built-in function of one such operand or of two joined by an
    // operator (each of them also one in parentheses), and with `groups` one in parentheses
    // itself, computed into
    // `computed` (`var`) when that cannot fail and the levels of its argument are not checked
    // ones. What reading it would give, without a fault to raise; the record of the
    // token after it, or null.
    [[gnu::always_inline]] static Lexeme* KnownOperand(const State& s, Lexeme& operand,
                                                       int32_t level, const Variant*& var,
                                                       double& number, Variant& computed,
                                                       bool groups = false) {
        if (Lexer::MayKnow(operand)) return Lexer::KnownValue(s, operand, var, number);
        Lexeme* closing = nullptr;
        if (IsFunction(operand.Token()))
            closing = KnownFunction(s, operand, level, computed);
        else if (groups && operand.Token() == TokenCode::tkLParen)
            closing = KnownArgument(s, operand, level, computed);
        if (!closing) return nullptr;
        var = &computed;
        return Lexer::After(*closing);
    }
    // "(" at `open`, read at `level`, an operand, perhaps an operator and an operand, ")": the
    // value inside, into `value` (empty), when the calls would compute a number without a fault
    // and the levels inside are not checked ones; the record of the ")", or null.
    static Lexeme* KnownArgument(const State& s, Lexeme& open, int32_t level, Variant& value);
    // A built-in function and its argument so: the function's value as CallFunction computes it.
    static Lexeme* KnownFunction(const State& s, Lexeme& function, int32_t level, Variant& value);

    // The first operand of an expression, into `value` (empty), when the records show it whole:
    // what reading it would give, which leaves the token after it current.
    [[gnu::always_inline]] static bool FirstOperand(State& s, Variant& value) {
        Lexeme* operand = Lexer::Following(s);
        if (!operand) return false;
        const Variant* var;
        double number = 0;
        Lexeme* after = KnownOperand(s, *operand, s.Depth, var, number, value);
        if (!after) return false;
        if (var != &value) SetValue(value, var, number);
        Lexer::Recall(s, *after);
        return true;
    }

    // What the records show whole of the expression that Expression(minPriority) would read
    // from here. Operand: one operand (`var`, or `number` when `var` is null) that the token
    // after it ends, which is now current. Whole: operands joined by operators taken left to
    // right (each ending the right operand of the one before: of no higher priority; more than
    // two in KnownChain), which the token after them ends, or one computed operand, its value
    // into `value` (empty) as Apply computes it, the token after them current. None: neither, and
    // nothing is read. A level that the depth guard would check is left to the calls.
    [[gnu::always_inline]] static Known KnownExpression(State& s, int32_t minPriority,
                                                        Variant& value, const Variant*& var,
                                                        double& number) {
        Lexeme* first = Lexer::Upcoming(s);
        if (!first) return Known::None;
        Lexeme* op = KnownOperand(s, *first, s.Depth + 1, var, number, value);
        if (!op) return Known::None;
        if (BinaryPriority(op->Token()) <= minPriority) {
            if (IsCheckedLevel(s.Depth + 1)) return Known::None;
            Lexer::Recall(s, *op);
            return var == &value ? Known::Whole : Known::Operand;
        }
        if (!NextTwoLevelsUnchecked(s.Depth)) return Known::None;
        Lexeme* second = Lexer::After(*op);
        if (!second) return Known::None;
        const Variant* rightVar = nullptr;
        double rightNumber = 0;
        Lexeme* after = KnownOperand(s, *second, s.Depth + 2, rightVar, rightNumber, s.Computed[0]);
        if (!after) return Known::None;
        const int32_t next = BinaryPriority(after->Token());
        if (next > minPriority) {
            if (next > BinaryPriority(op->Token())) return Known::None; // the operand goes on
            return KnownThree(s, minPriority, value,
                              {var, number, op, after, rightVar, rightNumber});
        }
        CountTowardsPoll(s);
        Lexer::Recall(s, *after);
        double a, b;
        if (RealOf(var, number, a) && RealOf(rightVar, rightNumber, b) &&
            ApplyToReals(value, op->Token(), a, b))
            return Known::Whole; // two reals, as Apply would compute them
        if (var != &value) SetValue(value, var, number);
        if (rightVar)
            Apply(s, op->End, value, op->Token(), *rightVar);
        else
            Apply(s, op->End, value, op->Token(), rightNumber);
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
    // An operator after the first two operands, and the operand after it.
    struct KnownStep {
        Lexeme* op;
        Lexeme* after; // the record of the token after the operand
        const Variant* var;
        double number;
    };
    // KnownExpression of three operands and more: their operators taken left to right, each
    // ending the right operand of the one before (of no higher priority), all read before any
    // is applied, then each applied where the calls would apply it. Three operands, the common
    // case, in a small frame; more in KnownChain, which goes on from the third.
    static Known KnownThree(State& s, int32_t minPriority, Variant& value, const KnownStart& start);
    static Known KnownChain(State& s, int32_t minPriority, Variant& value, const KnownStart& start,
                            const KnownStep& third);

    // An expression that Expression(0) would read from here, when the records show it whole as
    // one operand or two that give a number in place, computed straight into `target`, which
    // holds no string: what evaluating it and assigning the value would give. False: nothing
    // read, nothing changed.
    [[gnu::always_inline]] static bool AssignKnown(State& s, Variant& target) {
        Lexeme* first = Lexer::Following(s);
        if (!first || !Lexer::MayKnow(*first)) return false;
        const Variant* var = nullptr;
        double number = 0;
        Lexeme* op = KnownOperand(s, *first, s.Depth + 1, var, number, s.Computed[0]);
        if (!op) return false;
        if (BinaryPriority(op->Token()) == 0) {
            if (IsCheckedLevel(s.Depth + 1)) return false;
            Lexer::Recall(s, *op);
            if (var)
                target.SetCopyOf(*var);
            else
                target.SetNumberReal(number);
            return true;
        }
        if (!NextTwoLevelsUnchecked(s.Depth)) return false;
        Lexeme* second = Lexer::After(*op);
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
        Lexer::Recall(s, *after);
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
};

} // namespace ruscript
