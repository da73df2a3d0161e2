/*
 * Computes parenthesised arguments, built-in calls and chains of three or more operands from the
 * lexer's records. KnownArgument and KnownFunction take the state as const and recurse through
 * KnownOperand, so declining with null leaves the current token where it was. KnownThree and
 * KnownChain go on from the two operands that KnownExpression matched, in two passes: first the
 * remaining operands are matched, and None can still be returned; then the current token moves and
 * the operators are applied, after which the result is Whole.
 */
#include "interpreter/KnownExpression.h"

#include <array>
#include <tuple>

namespace ruscript {

Lexeme* Shortcuts<RecallingLexer>::KnownArgument(const State& s, Lexeme& open, int32_t level,
                                                 Variant& value) {
    if (open.Token() != TokenCode::tkLParen || IsCheckedLevel(level + 1)) return nullptr;
    Lexeme* first = Lexer::After(open);
    const Variant* var = nullptr;
    double number = 0;
    Variant inner;
    // `var` may come back pointing at `inner`, so `inner` has to live until SetValue has copied
    // it.
    Lexeme* next = first ? KnownOperand(s, *first, level + 1, var, number, inner, true) : nullptr;
    if (!next || (var && var->IsString())) return nullptr;
    if (next->Token() == TokenCode::tkRParen) {
        SetValue(value, var, number);
        return next;
    }
    const TokenCode op = next->Token();
    if (BinaryPriority(op) == 0 || IsCheckedLevel(level + 2)) return nullptr;
    Lexeme* second = Lexer::After(*next);
    const Variant* rightVar = nullptr;
    double rightNumber = 0;
    Variant innerRight;
    next = second ? KnownOperand(s, *second, level + 2, rightVar, rightNumber, innerRight, true)
                  : nullptr;
    // Only ")" may follow the second operand: (a + b + c) is declined, so two operators never have
    // to be ranked here.
    if (!next || next->Token() != TokenCode::tkRParen || (rightVar && rightVar->IsString()))
        return nullptr;
    double a, b;
    // For two reals a refusal by ApplyToReals is final; the general path below is not tried.
    if (RealOf(var, number, a) && RealOf(rightVar, rightNumber, b))
        return ApplyToReals(value, op, a, b) ? next : nullptr;
    SetValue(value, var, number);
    return ApplyToNumbers(value, op, rightVar ? *rightVar : Variant::Real(rightNumber)) ? next
                                                                                        : nullptr;
}

Lexeme* Shortcuts<RecallingLexer>::KnownFunction(const State& s, Lexeme& function, int32_t level,
                                                 Variant& value) {
    Lexeme* open = Lexer::After(function);
    if (!open) return nullptr;
    // The common argument first: two reals joined by an operator (the quotient of a remainder).
    Lexeme* first = open->Token() == TokenCode::tkLParen ? Lexer::After(*open) : nullptr;
    if (first && Lexer::MayKnow(*first) && NextTwoLevelsUnchecked(level)) {
        const Variant *var = nullptr, *rightVar = nullptr;
        double number = 0, rightNumber = 0, a, b;
        // MayKnow has held for the operand, so KnownOperand takes its KnownValue branch and leaves
        // `value` untouched; it is passed only to fill the parameter.
        Lexeme* op = KnownOperand(s, *first, level + 1, var, number, value);
        Lexeme* second = op && BinaryPriority(op->Token()) > 0 ? Lexer::After(*op) : nullptr;
        Lexeme* closing = second && Lexer::MayKnow(*second)
                              ? KnownOperand(s, *second, level + 2, rightVar, rightNumber, value)
                              : nullptr;
        Variant argument;
        if (closing && closing->Token() == TokenCode::tkRParen && RealOf(var, number, a) &&
            RealOf(rightVar, rightNumber, b) && ApplyToReals(argument, op->Token(), a, b))
            return FunctionOfNumber(value, function.Token(), argument) ? closing : nullptr;
    }
    Variant argument;
    // Starts again from the parenthesis for what the path above did not settle, such as a single
    // operand or a nested call.
    Lexeme* closing = KnownArgument(s, *open, level, argument);
    return closing && FunctionOfNumber(value, function.Token(), argument) ? closing : nullptr;
}

Known Shortcuts<RecallingLexer>::KnownThree(State& s, int32_t minPriority, Variant& value,
                                            const KnownStart& start) {
    Lexeme* const op = start.after;
    Lexeme* third = Lexer::After(*op);
    const Variant* var = nullptr;
    double number = 0;
    // Computed[0] may still hold the second operand, which start.rightVar then points to, so the
    // third gets a slot of its own.
    Lexeme* end =
        third ? KnownOperand(s, *third, s.Depth + 2, var, number, s.Computed[1]) : nullptr;
    if (!end) return Known::None;
    const int32_t next = BinaryPriority(end->Token());
    if (next > minPriority) {
        if (next > BinaryPriority(op->Token())) return Known::None; // the operand goes on
        return KnownChain(s, minPriority, value, start, {op, end, var, number});
    }
    // Applied as KnownChain applies its steps.
    if (start.var != &value) SetValue(value, start.var, start.number);
    CountTowardsPoll(s);
    // The token after the right operand is made current before the operator is applied. For a - b
    // - c, the second "-" is current while b is subtracted, then the token after c.
    Lexer::Recall(s, *op);
    if (start.rightVar)
        Apply(s, start.op->End, value, start.op->Token(), *start.rightVar);
    else
        Apply(s, start.op->End, value, start.op->Token(), start.rightNumber);
    CountTowardsPoll(s);
    Lexer::Recall(s, *end);
    if (var)
        Apply(s, op->End, value, op->Token(), *var);
    else
        Apply(s, op->End, value, op->Token(), number);
    return Known::Whole;
}

Known Shortcuts<RecallingLexer>::KnownChain(State& s, int32_t minPriority, Variant& value,
                                            const KnownStart& start, const KnownStep& third) {
    using Step = KnownStep;
    // One step for each slot of Computed: step k's right operand, when computed, lies in
    // Computed[k] and stays there until the second pass.
    std::array<Step, std::tuple_size_v<decltype(State::Computed)>> steps;
    steps[0] = {start.op, start.after, start.rightVar, start.rightNumber};
    steps[1] = third;
    size_t count = 2;
    for (Lexeme* op = third.after;; op = steps[count - 1].after) {
        // More operators than slots: declined before anything is applied.
        if (count == steps.size()) return Known::None;
        Step& step = steps[count];
        Lexeme* operand = Lexer::After(*op);
        // With `after` null beforehand, a missing operand record and an unknown operand are both
        // caught by the one test below.
        step = {op, nullptr, nullptr, 0};
        if (operand)
            step.after =
                KnownOperand(s, *operand, s.Depth + 2, step.var, step.number, s.Computed[count]);
        if (!step.after) return Known::None;
        const int32_t next = BinaryPriority(step.after->Token());
        if (next > BinaryPriority(op->Token())) return Known::None; // the operand goes on
        ++count;
        if (next <= minPriority) break;
    }
    // When start.var is `value` itself, the first operand was computed there already.
    if (start.var != &value) SetValue(value, start.var, start.number);
    for (size_t k = 0; k < count; ++k) {
        const Step& step = steps[k];
        CountTowardsPoll(s);
        Lexer::Recall(s, *step.after);
        if (step.var)
            Apply(s, step.op->End, value, step.op->Token(), *step.var);
        else
            Apply(s, step.op->End, value, step.op->Token(), step.number);
    }
    return Known::Whole;
}

} // namespace ruscript
