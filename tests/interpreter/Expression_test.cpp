/*
 * Checks what expressions evaluate to, where their faults are reported, and that the faster ways
 * of computing them change nothing. The first tests feed short texts through Eval, which turns a
 * value or a fault into one string to compare with a table row. The later ones run whole programs,
 * with the memo on and off or in a loop, and compare the result or the last message box with what
 * the value operations give or with a written value. Operands reach those programs through
 * variables, so that operator priorities cannot regroup them.
 */
#include <gtest/gtest.h>

#include "RunSupport.h"
#include "interpreter/Expression.h"
#include "interpreter/Lexer.h"
#include "interpreter/Operations.h"

using namespace ruscript;
using namespace testing_support;

namespace {

// The value ("real 14"), followed by " | TOKEN" when the expression stops before the end;
// or "!code@pos" for an interpreter fault, or "message@pos" for a run-time error.
std::string Eval(std::string_view utf8) {
    // Declared outside the try because the handler for run-time errors reads s.OpPos after the
    // expression has been abandoned. An EInterpError brings its own position instead.
    State s;
    s.Source = Cp(utf8);
    s.Pos = 1;
    try {
        // The 0 lies below the lowest priority in the table test, 1, so no operator listed there
        // is too weak to be taken in.
        std::string out = Describe(Expression(s, 0));
        // Expression leaves the token that stopped it in s.Token. For "1 НЕ 2" that is НЕ, since
        // it cannot join two operands, and the value so far is still returned.
        if (s.Token != TokenCode::tkEnd) out += " | " + Utf(TokenText(s));
        return out;
    } catch (const EInterpError& e) {
        return "!" + std::to_string(e.Code) + "@" + std::to_string(e.Position);
    } catch (const rtl::Exception& e) {
        return Utf(e.Message()) + "@" + std::to_string(s.OpPos);
    }
}

// The unnamed namespace keeps this type apart from the Row of the lexer tests, which has other
// members; two different types of one name would otherwise clash in one program.
struct Row {
    std::string text, expected;
};

void ExpectValues(const std::vector<Row>& rows) {
    for (const auto& row : rows)
        EXPECT_EQ(Eval(row.text), row.expected) << row.text;
}

} // namespace

// Equal priorities group to the left, powers included: 2 ^ 3 ^ 2 is 8 ^ 2 = 64. A prefix takes in
// whatever binds tighter than itself, so 8 / -2 / 2 is 8 / -(2 / 2) = -8, and -2 ^ 2 is -(2 ^ 2).
// In the same way НЕ 1 = 2 negates the comparison, while НЕ 0 И 0 negates only the first 0.
TEST(Expression, WorkedExamples) {
    ExpectValues({
        {"2 + 3 * 4", "real 14"},
        {"1 - 2 - 3", "real -4"},
        {"2 ^ 3 ^ 2", "real 64"},
        {"-2 ^ 2", "real -4"},
        {"2 * -3 ^ 2", "real -18"},
        {"8 / -2 / 2", "real -8"},
        {"НЕ 1 = 2", "int 1"},
        {"НЕ 0 И 0", "int 0"},
        {"НЕ 0 + 5", "int 0"},
        {"1 = 1 И 2 < 3", "int 1"},
    });
}

// "+" joins texts when one side is not a number, while "*" turns '5' into 5. ЦЕЛ and АБС both cut
// the fraction off: АБС(-2.7) is 2. An exponent within 1/10^11 of 3 counts as 3, but one 1/10^9
// away keeps its fraction and shows in the result. With 0 on the left of И, or 1 on the left of
// ИЛИ, the text 'abc' is never converted, so it raises no error.
TEST(Expression, OperandsAndOperators) {
    ExpectValues({
        {"5", "real 5"},
        {"''", "str "},
        {"'да'", "str да"},
        {"1 + 'x'", "str 1x"},
        {"'5' * 2", "real 10"},
        {"2 > 1", "bool Истина"},
        {"1 < 2 = 1", "bool Истина"},
        {"2 <= 2", "bool Истина"},
        {"3 >= 4", "bool Ложь"},
        {"1 <> 1", "bool Ложь"},
        {"НЕ НЕ 5", "int 1"},
        {"- -5", "real 5"},
        {"0 И 'abc'", "int 0"},
        {"1 ИЛИ 'abc'", "int 1"},
        {"0 ИЛИ 0", "int 0"},
        {"ЦЕЛ(-2)", "int -2"},
        {"АБС(-2)", "int 2"},
        {"ЦЕЛ(2.7)", "int 2"},
        {"АБС(-2.7)", "int 2"},
        {"ЦЕЛ('3.9')", "int 3"},
        {"2 ^ 3", "real 8"},
        {"2 ^ -1", "real 0.5"},
        {"2 ^ (3 + 1 / 10 ^ 11)", "real 8"},
        {"2 ^ (3 + 1 / 10 ^ 9)", "real 8.00000000554518"},
        {"2 ^ (1 / 2)", "real 1.4142135623731"},
        {"1 НЕ 2", "real 1 | НЕ"},
        {"(1 + 2) * 3", "real 9"},
        {"1 + 2 ТОГДА", "real 3 | ТОГДА"},
    });
}

// A missing piece is reported where it was looked for, which may be one past the text: "2 +" has
// three characters and faults at 4. There is no prefix plus, so "+5" lacks an operand at 1.
TEST(Expression, InterpreterFaults) {
    ExpectValues({
        {"2 +", "!13@4"},
        {"(1 + 2", "!17@7"},
        {"ЦЕЛ 5", "!0@5"},
        {"ЦЕЛ", "!0@4"},
        {"ЦЕЛ(5;", "!17@6"},
        {"ЦЕЛ(5", "!17@6"},
        {"+5", "!13@1"},
        {")", "!13@1"},
        {"", "!13@1"},
        {"ИЛИ", "!13@1"},
        {"0 И Х", "!1@5"}, // the right operand is evaluated although the left decides
        {"1 + xyz * 2", "!1@5"},
    });
}

// The place is that of the operator or function that failed, not of its operand: in "ЦЕЛ(10 ^ 10)"
// it is back at 1 although the power at 8 was computed in between. A malformed number such as
// 1.2.3 is one token and fails at its own start, 5.
TEST(Expression, RunTimeErrorsStandAtWhatFailed) {
    ExpectValues({
        {"1 И 'abc'", "'abc' не является числом@3"},
        {"НЕ 'abc'", "'abc' не является числом@1"},
        {"1 / 0", "Деление на ноль@3"},
        {"2 + 1.2.3", "'1.2.3' не является числом@5"},
        {"(0 - 8) ^ (1 / 3)", "Дробная степень отрицательного числа@9"},
        {"0 ^ -1", "Деление на ноль@3"},
        {"10 ^ 400", "Переполнение при вычислении@4"},
        {"'a' < 1", "'a' не является числом@5"},
        {"- 'x'", "'x' не является числом@1"},
        {"ЦЕЛ(10 ^ 10)", "Значение 10000000000 вне диапазона целых чисел@1"},
        {"1 + АБС(-2147483648)", "Значение 2147483648 вне диапазона целых чисел@5"},
        {"2 ^ (10 ^ 10)", "Значение 10000000000 вне диапазона целых чисел@3"},
    });
}

// ИЛИ and И share priority 1, so a mixed chain simply runs left to right: 1 ИЛИ 0 И 0 is (1 ИЛИ 0)
// И 0 = 0, where a stronger И would give 1.
TEST(Expression, PrioritiesTable) {
    const std::pair<TokenCode, int32_t> rows[] = {
        {TokenCode::tkOr, 1},    {TokenCode::tkAnd, 1}, {TokenCode::tkNot, 2},
        {TokenCode::tkEq, 3},    {TokenCode::tkGt, 3},  {TokenCode::tkPlus, 4},
        {TokenCode::tkMinus, 4}, {TokenCode::tkDiv, 5}, {TokenCode::tkPower, 6}};
    for (auto [code, priority] : rows)
        EXPECT_EQ(Priority(code), priority) << CodeOf(code);
}

// Two numbers are computed in place, as two reals where they can be, in every way a run reads
// them (the memo's whole expressions in a loop's second round among them): always what the
// value operations give, value or fault.
TEST(Expression, NumbersInPlaceAreWhatTheValueOperationsGive) {
    const std::string operands[] = {
        "2.5", "ЦЕЛ(2)", "0",    "ЦЕЛ(0)", "-3",      "10 ^ 300",       "ЦЕЛ(-7)",         "0.5",
        "'4'", "1 < 2",  "-0.5", "1 / 3",  "10 ^ 10", "3 + 1 / 10 ^ 9", "ЦЕЛ(2147483647)", "1 = 2",
        "''"};
    const std::pair<std::string, TokenCode> operators[] = {
        {"+", TokenCode::tkPlus}, {"-", TokenCode::tkMinus}, {"*", TokenCode::tkMul},
        {"/", TokenCode::tkDiv},  {"^", TokenCode::tkPower}, {"=", TokenCode::tkEq},
        {"<>", TokenCode::tkNe},  {"<", TokenCode::tkLt},    {">", TokenCode::tkGt},
        {"<=", TokenCode::tkLe},  {">=", TokenCode::tkGe},   {"И", TokenCode::tkAnd},
        {"ИЛИ", TokenCode::tkOr}};
    auto value = [](const std::string& text) {
        State s;
        s.Source = Cp(text);
        s.Pos = 1;
        const Variant borrowing = Expression(s, 0); // a literal's text still in s.Source
        // The copy has to be spelled out: returning borrowing by name could be done without
        // copying, and the value would then point into a Source that is destroyed with s.
        return Variant(borrowing);                  // a copy has bytes of its own
    };
    for (const std::string& a : operands) {
        for (const std::string& b : operands) {
            for (const auto& [text, code] : operators) {
                std::string expected;
                try {
                    State s;
                    Variant left = value(a);
                    // Leaves the result in left, which is why left is not const. Faults are
                    // compared by message alone, so no position is kept.
                    ApplyBinary(s, 1, left, code, value(b));
                    expected = Describe(left);
                } catch (const rtl::Exception& e) {
                    expected = Utf(e.Message());
                }
                // Variables hold the operands because pasted text would regroup: with -0.5 and
                // "^", -0.5 ^ 2.5 would be read as -(0.5 ^ 2.5) and miss the fault of a negative
                // base. Three rounds give the memo rounds to reuse after the first.
                const std::string program = "a = " + a + " b = " + b +
                                            " i = 0 ПОКА i < 3 ЦИКЛ РЕЗУЛЬТАТ = a " + text +
                                            " b i = i + 1 КОНЕЦЦИКЛА";
                for (bool remember : {true, false}) { // on this thread: many short runs
                    State s;
                    RunLimits limits;
                    limits.Remember = remember;
                    const Outcome out = RunTextOn(s, program, limits);
                    // The program shows no messages of its own, so a box here can only be a fault
                    // and takes precedence over the result.
                    const std::string seen = out.boxes.empty() ? out.result : out.boxes.back();
                    EXPECT_EQ(seen, expected) << a << " " << text << " " << b;
                }
            }
        }
    }
}

// НЕ and "-" of every kind of operand, computed in place, are what the value operation gives.
TEST(Expression, PrefixesInPlaceAreWhatTheValueOperationGives) {
    // Besides each kind of value, the list has numbers on both sides of zero and of the 32-bit
    // integer limits, where turning a real into a whole number changes its outcome.
    const std::string operands[] = {"2.5",
                                    "0",
                                    "0.5",
                                    "0.75",
                                    "1.5",
                                    "-0.5",
                                    "-0.75",
                                    "-1",
                                    "ЦЕЛ(0)",
                                    "ЦЕЛ(-7)",
                                    "1 < 2",
                                    "1 = 2",
                                    "10 ^ 10",
                                    "2147483647.5",
                                    "'4'",
                                    "-2147483648.5",
                                    "-2147483649",
                                    "''",
                                    "ЦЕЛ(-2147483647) - 1"};
    const std::pair<std::string, TokenCode> prefixes[] = {{"НЕ", TokenCode::tkNot},
                                                          {"-", TokenCode::tkMinus}};
    for (const std::string& a : operands) {
        for (const auto& [text, code] : prefixes) {
            std::string expected;
            try {
                State s;
                s.Source = Cp(a);
                s.Pos = 1;
                const Variant operand(Expression(s, 0));
                expected = Describe(UnaryOperation(s, 1, code, operand));
            } catch (const rtl::Exception& e) {
                expected = Utf(e.Message());
            }
            // The operand goes through a variable, since "-" put directly before 1 < 2 would
            // negate only the 1.
            const std::string program = "a = " + a + " РЕЗУЛЬТАТ = " + text + " a";
            for (bool remember : {true, false}) {
                State s;
                RunLimits limits;
                limits.Remember = remember;
                const Outcome out = RunTextOn(s, program, limits);
                const std::string seen = out.boxes.empty() ? out.result : out.boxes.back();
                EXPECT_EQ(seen, expected) << text << " " << a;
            }
        }
    }
}

// What the memo reads whole from a loop's second round on (a function of a quotient, operators
// taken left to right, logic and conditions of every kind) is what the calls give in its first
// round and without the memo: each round's value, or the fault, at the same place.
TEST(Expression, ShortcutsInALoopAreWhatTheCallsGive) {
    struct Row {
        std::string expression;
        std::string last; // the value of the last round, or the fault's box
    };
    // The rounds have i = 0, 1, 2, 3, so a value row shows i = 3: 100 / -1 + АБС(-2 * 4) is -92.
    // Many faults are timed to strike after the first round. 10 ^ 9 * i still fits at 2 and fails
    // at 3; "i И t" passes at 0, where the left side decides, and fails at 1. Others, like "i ИЛИ
    // 10 ^ 10", fail at once.
    const Row rows[] = {
        {"i - 3 * ЦЕЛ(i / 3)", "real 0"},
        {"АБС(i - 5) + ЦЕЛ(i)", "int 5"},
        {"ЦЕЛ(b) И ЦЕЛ(i)", "int 1"},
        {"ЦЕЛ(10 ^ 9 * i)", "Значение 3000000000 вне диапазона целых чисел"},
        {"ЦЕЛ(5 / (i - 3))", "Деление на ноль"},
        {"АБС(-i * 2 + (i - 1) / 2 - НЕ i)", "int 5"},
        {"ЦЕЛ(100 / (i * 2 - 7)) + АБС((i - 5) * (i + 1))", "int -92"},
        {"ЦЕЛ((i - 3) / (i - 3))", "Деление на ноль"},
        {"ЦЕЛ(t)", "'x' не является числом"},
        {"i < 2 И b", "int 0"},
        {"i < 0 ИЛИ i >= 0 И b", "int 1"},
        {"1 + i - 2 + i * 2 - ЦЕЛ(i / 2)", "real 7"},
        {"t + i + 'y' + ЦЕЛ(i)", "str x3y3"},
        {"i * 10 ^ 300 * 10 ^ 10", "Переполнение при вычислении"},
        {"i - 1 - 1 - 1 - 1 - 1", "real -2"},
        {"i + 1 - t", "'x' не является числом"},
        {"t - 1 + i", "'x' не является числом"},
        {"i * 2 / (i - 3) * 2", "Деление на ноль"},
        {"НЕ i И НЕ b ИЛИ i = 3", "int 1"},
        {"-ЦЕЛ(-i) - ЦЕЛ(0 - 2147483647 - i)", "Значение -2147483649 вне диапазона целых чисел"},
        {"i ИЛИ 10 ^ 10", "Значение 10000000000 вне диапазона целых чисел"},
        {"i И t", "'x' не является числом"},
    };
    for (const Row& row : rows) {
        const Outcome out =
            RunText("b = 1 < 2 t = 'x' i = 0 ПОКА i < 4 ЦИКЛ РЕЗУЛЬТАТ = " + row.expression +
                    " i = i + 1 КОНЕЦЦИКЛА");
        const std::string seen = out.boxes.empty() ? out.result : out.boxes.back();
        EXPECT_EQ(seen, row.last) << row.expression;
    }
    // Conditions of different kinds: 0.5 * i runs through 0, 0.5, 1 and 1.5, i - 2 goes from
    // negative to positive, t is a text that is no number, and i = 1 = b compares a comparison
    // with b.
    const std::string conditions[] = {"i",    "i - 2", "0.5 * i", "ЦЕЛ(i / 2)", "i > 1 И b",
                                      "НЕ i", "t",     "'0'",     "b ИЛИ t",    "i = 1 = b"};
    for (const std::string& condition : conditions)
        RunText("b = 1 < 2 t = 'x' i = 0 n = 0 ПОКА i < 4 ЦИКЛ ЕСЛИ " + condition +
                " ТОГДА n = n + 1 КОНЕЦЕСЛИ i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = n");
}
