/*
 * Pins down how Variant values convert, calculate, compare and share string bytes. Most tests are
 * tables run in a loop: a row's operation goes through a helper that turns the outcome into text,
 * either the kind and value or the error message, so one expected string covers both success and
 * failure. The arithmetic functions write their result over their first argument, so the tests
 * give them a copy of a row's operand. The last tests follow string buffers through copies,
 * appends and moves, where the order of the statements is what is being tested.
 */
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "TestSupport.h"
#include "rtl/Math.h"
#include "rtl/Variant.h"

using namespace rtl;
using testing_support::Cp;
using testing_support::ErrorOf;
using testing_support::Utf;

namespace {

Variant I(int32_t v) {
    return Variant::Integer(v);
}
Variant R(double v) {
    return Variant::Real(v);
}
Variant B(bool v) {
    return Variant::Boolean(v);
}
// The Cp temporary ends with this return statement, so the result has to hold its own bytes; a
// borrowing Variant::Literal would not do here.
Variant S(std::string_view utf8) {
    return Variant::String(Cp(utf8).View());
}

// "kind text", or the error's message when computing the value fails.
std::string Describe(const std::function<Variant()>& compute) {
    // Declared outside the lambda so that the value is still there after ErrorOf returns. An empty
    // message counts as success, and only then is v described.
    Variant v;
    std::string error = ErrorOf([&] { v = compute(); });
    if (!error.empty()) return error;
    return testing_support::Describe(v);
}

// The source stays const and the result goes to a separate variant. A failed cast comes back as
// its message, for example "'abc' не является числом".
std::string Cast(const Variant& v, VarType type) {
    return Describe([&] {
        Variant out;
        VarCast(out, v, type);
        return out;
    });
}

// The ends of the int range, used where a result just stops fitting: kMax + 1 is expected as real
// 2147483648, and kMin - 1 as real -2147483649.
const int32_t kMin = std::numeric_limits<int32_t>::min();
const int32_t kMax = std::numeric_limits<int32_t>::max();

} // namespace

// Reals are cut toward zero before the range check: 2147483647.9 still gives int 2147483647, while
// 2147483648.0 is refused, and the message shows the value uncut (-3000000000.5). Numeric text may
// have spaces around it, so " 12.7 " gives 12, but the words for true and false may not, though
// their letter case is ignored. An empty variant becomes 0 or an empty string.
TEST(VarCast, ConversionTable) {
    struct Row {
        Variant from;
        VarType to;
        std::string expected;
    } rows[] = {
        {I(7), VarType::VT_I4, "int 7"},
        {R(2.9), VarType::VT_I4, "int 2"},
        {R(-2.9), VarType::VT_I4, "int -2"},
        {R(2147483647.9), VarType::VT_I4, "int 2147483647"},
        {R(-2147483648.9), VarType::VT_I4, "int -2147483648"},
        {R(2147483648.0), VarType::VT_I4, "Значение 2147483648 вне диапазона целых чисел"},
        {R(-3e9 - 0.5), VarType::VT_I4, "Значение -3000000000.5 вне диапазона целых чисел"},
        {B(true), VarType::VT_I4, "int 1"},
        {B(false), VarType::VT_I4, "int 0"},
        {S(" 12.7 "), VarType::VT_I4, "int 12"},
        {S("1e20"), VarType::VT_I4, "Значение 1E20 вне диапазона целых чисел"},
        {S("abc"), VarType::VT_I4, "'abc' не является числом"},
        {Variant(), VarType::VT_I4, "int 0"},
        {I(5), VarType::VT_R8, "real 5"},
        {R(0.5), VarType::VT_R8, "real 0.5"},
        {B(true), VarType::VT_R8, "real 1"},
        {B(false), VarType::VT_R8, "real 0"},
        {S("2.5"), VarType::VT_R8, "real 2.5"},
        {S("x"), VarType::VT_R8, "'x' не является числом"},
        {S("1e400"), VarType::VT_R8, "Переполнение при вычислении"},
        {I(0), VarType::VT_BOOL, "bool Ложь"},
        {I(-3), VarType::VT_BOOL, "bool Истина"},
        {R(0.0), VarType::VT_BOOL, "bool Ложь"},
        {R(0.1), VarType::VT_BOOL, "bool Истина"},
        {B(true), VarType::VT_BOOL, "bool Истина"},
        {S("0"), VarType::VT_BOOL, "bool Ложь"},
        {S("2"), VarType::VT_BOOL, "bool Истина"},
        {S("иСтИнА"), VarType::VT_BOOL, "bool Истина"},
        {S("ЛОЖЬ"), VarType::VT_BOOL, "bool Ложь"},
        {S("Истина "), VarType::VT_BOOL, "'Истина ' не является логическим значением"},
        {S("да"), VarType::VT_BOOL, "'да' не является логическим значением"},
        {I(-5), VarType::varString, "str -5"},
        {R(0.25), VarType::varString, "str 0.25"},
        {B(true), VarType::varString, "str Истина"},
        {B(false), VarType::varString, "str Ложь"},
        {S("текст"), VarType::varString, "str текст"},
        {Variant(), VarType::varString, "str "},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Cast(row.from, row.to), row.expected) << Utf(VarToStr(row.from));
}

// True is stored as -1 but counts as 1 in conversions and arithmetic. Code that used the payload
// directly as a number would make true + true -2 instead of the int 2 expected in the operator
// table.
TEST(VarCast, BooleanPayloadIsMinusOneOrZero) {
    EXPECT_EQ(B(true).BoolPayload(), -1);
    EXPECT_EQ(B(false).BoolPayload(), 0);
}

// Plus joins text as soon as one side is a string; the other operators turn strings into reals, so
// "5" - 2 is real 3. Integer results that do not fit widen to real instead of wrapping: 65536 *
// 65536 gives real 4294967296. Division gives a real even for 6 / 3, and a zero divisor is
// reported as such even for 0 / 0. A real result too large for a double is an error, not infinity.
TEST(VarOperators, OperatorTable) {
    using Op = void (*)(Variant&, const Variant&);
    struct Row {
        const char* name;
        Op op;
        Variant left, right;
        std::string expected;
    } rows[] = {
        {"+", VarAdd, S("a"), S("b"), "str ab"},
        {"+", VarAdd, S("a"), I(1), "str a1"},
        {"+", VarAdd, I(1), S("a"), "str 1a"},
        {"+", VarAdd, S("x"), B(true), "str xИстина"},
        {"+", VarAdd, R(1.5), S(""), "str 1.5"},
        {"+", VarAdd, I(2), I(3), "int 5"},
        {"+", VarAdd, I(kMax), I(1), "real 2147483648"},
        {"+", VarAdd, B(true), B(true), "int 2"},
        {"+", VarAdd, R(1.5), I(1), "real 2.5"},
        {"+", VarAdd, R(0.1), R(0.2), "real 0.3"},
        {"+", VarAdd, R(1e308), R(1e308), "Переполнение при вычислении"},
        {"+", VarAdd, Variant(), I(4), "int 4"},
        {"-", VarSub, S("5"), I(2), "real 3"},
        {"-", VarSub, S("a"), I(1), "'a' не является числом"},
        {"-", VarSub, I(kMin), I(1), "real -2147483649"},
        {"-", VarSub, B(true), B(false), "int 1"},
        {"-", VarSub, I(1), S("1.2.3"), "'1.2.3' не является числом"},
        {"*", VarMul, I(65536), I(65536), "real 4294967296"},
        {"*", VarMul, I(-6), B(true), "int -6"},
        {"*", VarMul, R(1e200), R(1e200), "Переполнение при вычислении"},
        {"*", VarMul, S("2"), S("3"), "real 6"},
        {"/", VarDiv, I(6), I(3), "real 2"},
        {"/", VarDiv, I(1), I(3), "real 0.333333333333333"},
        {"/", VarDiv, I(1), I(0), "Деление на ноль"},
        {"/", VarDiv, R(0), R(0), "Деление на ноль"},
        {"/", VarDiv, B(true), B(false), "Деление на ноль"},
        {"/", VarDiv, R(1e308), R(1e-308), "Переполнение при вычислении"},
        {"/", VarDiv, S("x"), I(1), "'x' не является числом"},
    };
    for (const auto& row : rows) {
        std::string got = Describe([&] {
            // The operator overwrites its left argument, and row.left is still needed for the
            // failure message below.
            Variant left = row.left;
            row.op(left, row.right);
            return left;
        });
        EXPECT_EQ(got, row.expected)
            << Utf(VarToStr(row.left)) << " " << row.name << " " << Utf(VarToStr(row.right));
    }
}

// The smallest int has no positive counterpart in 32 bits, so its negation widens to real
// 2147483648. True is negated as the number 1, giving -1, and a numeric string becomes a real
// first.
TEST(VarOperators, Negation) {
    struct Row {
        Variant operand;
        std::string expected;
    } rows[] = {{I(5), "int -5"},      {I(kMin), "real 2147483648"},
                {R(2.5), "real -2.5"}, {B(true), "int -1"},
                {S("3"), "real -3"},   {S("x"), "'x' не является числом"},
                {Variant(), "int 0"}};
    for (const auto& row : rows)
        EXPECT_EQ(Describe([&] {
                      Variant v = row.operand;
                      VarNeg(v);
                      return v;
                  }),
                  row.expected);
}

TEST(VarOperators, OperandsAreNotChanged) {
    Variant left = S("ab"), right = S("cd");
    // sum starts as a copy of left, so this would catch an append that changed the text left still
    // holds.
    Variant sum = left;
    VarAdd(sum, right);
    EXPECT_EQ(Utf(sum.Text()), "abcd");
    EXPECT_EQ(Utf(left.Text()), "ab");
    EXPECT_EQ(Utf(right.Text()), "cd");
}

// A holder's text is set by its own length, not by how far the buffer is filled. After "c" is
// appended to s, t still reads two characters. Appending "d" to u must then not overwrite that "c"
// in place, or s would turn into "abd".
TEST(VarOperators, AppendingKeepsEveryHolderOwnText) {
    Variant s = S("ab");
    Variant t = s; // shares the buffer
    VarAdd(s, S("c"));
    Variant u = t; // t's buffer now goes on past t: u must not see "c"
    VarAdd(u, S("d"));
    // Both parameters are the same object here, so growing the left side also affects the right.
    // The append has to work with the three characters present at the start, giving "abcabc".
    VarAdd(s, s); // appending a string to itself
    EXPECT_EQ(Utf(s.Text()), "abcabc");
    EXPECT_EQ(Utf(t.Text()), "ab");
    EXPECT_EQ(Utf(u.Text()), "abd");
}

// The bound is inclusive: one character added to kMaxStringLength - 1 is accepted, and the next
// one gives the out-of-memory message.
TEST(VarOperators, StringsStopAtTheMemoryBound) {
    Variant big = Variant::String(std::string(kMaxStringLength - 1, 'x'));
    Variant ok = big;
    VarAdd(ok, S("y"));
    EXPECT_EQ(ok.Text().size(), kMaxStringLength);
    EXPECT_EQ(ErrorOf([&] { VarAdd(ok, S("z")); }), "Недостаточно памяти");
}

// Two strings compare byte by byte, so "2" is not less than "10"; against a number the string is
// converted first. Text that is not a number simply makes equality false, but is an error for less
// and greater, which have no sensible answer. A number too large for a double is an error in
// equality too. True compares as 1, not as its stored -1.
TEST(VarCompare, EqualityLessAndGreater) {
    enum Test { EQ, LT, GT };
    struct Row {
        Test test;
        Variant left, right;
        std::string expected; // "1", "0" or the error
    } rows[] = {
        {EQ, I(1), R(1.0), "1"},
        {EQ, S("1"), I(1), "1"},
        {EQ, R(2), S(" 2.0 "), "1"},
        {EQ, S("abc"), I(1), "0"},
        {EQ, S("1e400"), I(1), "Переполнение при вычислении"}, // as in every conversion
        {EQ, R(1), S("-1e400"), "Переполнение при вычислении"},
        {LT, S("1e400"), I(1), "Переполнение при вычислении"},
        {EQ, S(""), I(0), "0"},
        {EQ, S("a"), S("a"), "1"},
        {EQ, S("a"), S("A"), "0"},
        {EQ, S("a"), S("a "), "0"},
        {EQ, B(true), I(1), "1"},
        {EQ, B(true), I(-1), "0"},
        {EQ, B(false), R(0), "1"},
        {LT, I(-1), I(1), "1"},
        {LT, S("a"), S("b"), "1"},
        {LT, S("ab"), S("abc"), "1"},
        {LT, S("abc"), S("ab"), "0"},
        {LT, S("а"), S("б"), "1"},
        {LT, S("Я"), S("а"), "1"},
        {LT, S("z"), S("а"), "1"}, // Latin bytes lie below Cyrillic ones
        {LT, S("2"), S("10"), "0"},
        {LT, S("10"), I(9), "0"},
        {LT, S("x"), I(1), "'x' не является числом"},
        {LT, B(false), B(true), "1"},
        {LT, R(0.5), I(1), "1"},
        {GT, B(true), B(false), "1"},
        {GT, I(1), S("y"), "'y' не является числом"},
        {GT, S("b"), S("a"), "1"},
        {GT, R(-0.5), I(-1), "1"},
    };
    for (const auto& row : rows) {
        // Stays empty if the comparison fails; the check below then uses the error text instead.
        std::string got;
        std::string error = ErrorOf([&] {
            bool r = row.test == EQ   ? VarCmpEQ(row.left, row.right)
                     : row.test == LT ? VarCmpLT(row.left, row.right)
                                      : VarCmpGT(row.left, row.right);
            got = r ? "1" : "0";
        });
        EXPECT_EQ(error.empty() ? got : error, row.expected)
            << row.test << " " << Utf(VarToStr(row.left)) << " " << Utf(VarToStr(row.right));
    }
}

// Too large a result is an error, while too small a one quietly becomes 0. Taking 1 / 2^1024 for
// 2^-1024 would give 0, because the divisor is already infinite, yet the true value is still
// representable. The kMin exponent matters because it cannot be negated in 32 bits. Zero to a
// negative power counts as division by zero, but 0^0 is 1.
TEST(Powers, IntPowerAndPower) {
    struct Row {
        // Kept as a callable so that a failing power fails inside Describe, not while the table is
        // being built.
        std::function<double()> compute;
        std::string expected;
    } rows[] = {
        {[] { return IntPower(2, 3); }, "real 8"},
        {[] { return IntPower(2, -2); }, "real 0.25"},
        {[] { return IntPower(-2, 3); }, "real -8"},
        {[] { return IntPower(5, 0); }, "real 1"},
        {[] { return IntPower(0, 0); }, "real 1"},
        {[] { return IntPower(2, kMin); }, "real 0"},
        {[] { return IntPower(10, -400); }, "real 0"},
        // b^n overflows or underflows on the way, the power itself need not
        {[] { return IntPower(2, -1024); }, "real 5.562684646268E-309"},
        {[] { return IntPower(2, -1074); }, "real 4.94065645841247E-324"},
        {[] { return IntPower(2, -1075); }, "real 0"}, // a tie, to even: truly underflows
        {[] { return IntPower(10, -309); }, "real 1E-309"},
        {[] { return IntPower(-2, -1073); }, "real -9.88131291682493E-324"},
        {[] { return IntPower(0.5, -1023); }, "real 8.98846567431158E307"},
        {[] { return IntPower(0.5, -1024); }, "Переполнение при вычислении"},
        {[] { return IntPower(0.5, 1024); }, "real 5.562684646268E-309"},
        {[] { return IntPower(0, -1); }, "Деление на ноль"},
        {[] { return IntPower(10, 400); }, "Переполнение при вычислении"},
        {[] { return Power(4, 0.5); }, "real 2"},
        {[] { return Power(2, 3.000000001); }, "real 8.00000000554518"},
        {[] { return Power(-8, 1.0 / 3); }, "Дробная степень отрицательного числа"},
        {[] { return Power(0, -0.5); }, "Деление на ноль"},
        {[] { return Power(10, 400.5); }, "Переполнение при вычислении"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Describe([&] { return Variant::Real(row.compute()); }), row.expected);
}

TEST(VarOperators, ABorrowedLiteralIsCopiedWhenKept) {
    std::string source = "abc";
    Variant literal = Variant::Literal(source);
    Variant kept = literal; // a copy owns its bytes
    // Appending to a borrowed literal must move the text into a buffer of its own; the bytes of
    // source are not the variant's to extend.
    Variant sum = Variant::Literal(source);
    VarAdd(sum, S("d"));
    // The new text has the same length, so it lands in the bytes that literal points at. A
    // borrowed variant must not outlive its source or be used after the source's storage moves.
    source = "xyz";
    EXPECT_EQ(kept.Text(), "abc");
    EXPECT_EQ(sum.Text(), "abcd");
    EXPECT_EQ(literal.Text(), "xyz"); // the borrowed one sees its source
}

// A move takes the value over and leaves the source empty; a copy of what was moved is whole,
// for every kind and for shared, owned and borrowed strings alike.
TEST(Variant, MovesAndCopiesOfEveryKind) {
    // Declared before the array, so it outlives the element that borrows its bytes.
    const std::string literalBytes = "lit";
    // Held to the end of the test: the last check shows that the appends made to copies in the
    // loop did not reach this first holder.
    Variant shared = S("shared");
    Variant sharer = shared;
    Variant grown = S("ab");
    VarAdd(grown, S("c")); // owns a buffer it grows in place
    const Variant values[] = {Variant(),  I(-7),  R(2.5), B(true),
                              S("owned"), sharer, grown,  Variant::Literal(literalBytes)};
    for (const Variant& original : values) {
        // Taken before anything is moved, as the reference for the later checks.
        const std::string expected = testing_support::Describe(original);
        Variant source = original;
        Variant moved = std::move(source);
        EXPECT_EQ(testing_support::Describe(moved), expected);
        EXPECT_EQ(source.Type(), VarType::VT_EMPTY) << expected;
        EXPECT_EQ(source.Text(), "") << expected;
        Variant copyOfEmptied = source; // copying a moved-from value is safe
        EXPECT_EQ(copyOfEmptied.Type(), VarType::VT_EMPTY);
        // Starts with a string so that the move assignment has an old value to replace.
        Variant assigned = S("old");
        assigned = std::move(moved);
        EXPECT_EQ(testing_support::Describe(assigned), expected);
        Variant copy = assigned;
        // Plus with a string turns the copy into text whatever its kind, so int -7 becomes "-7!",
        // while assigned must still read int -7. For strings it also tests appending to a buffer
        // that two holders share.
        VarAdd(copy, S("!")); // the copy is independent of what it came from
        EXPECT_EQ(testing_support::Describe(assigned), expected);
        Variant& same = assigned;
        assigned = std::move(same); // a move onto itself keeps the value
        EXPECT_EQ(testing_support::Describe(assigned), expected);
    }
    EXPECT_EQ(Utf(shared.Text()), "shared");
}
