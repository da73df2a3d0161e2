/*
 * Exercises the variable table directly on a State, without running a program. SetVar adds a
 * record or overwrites the one with the same name, GetVar reads by name or throws, and FreeVars
 * empties the list. The tests pin down what callers lean on: independent values, a stable order of
 * records and exact names.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "interpreter/Errors.h"
#include "interpreter/VarTable.h"

using namespace ruscript;
using testing_support::Cp;
using testing_support::Utf;

namespace {

std::string Names(const State& s) {
    std::string out;
    for (const auto& record : s.Vars)
        out += (out.empty() ? "" : " ") + Utf(record.Name);
    return out;
}

} // namespace

TEST(VarTable, ValuesAreCopiesBothWays) {
    State s;
    SetVar(s, "A", Variant::Real(1));
    SetVar(s, "B", GetVar(s, "A"));
    SetVar(s, "A", Variant::Real(2));
    EXPECT_EQ(GetVar(s, "B").RealPayload(), 1);
    // Held across the next SetVar, which turns the record from a real into a string; the held
    // value must stay 2.
    Variant read = GetVar(s, "A");
    SetVar(s, "A", Variant::String("x"));
    EXPECT_EQ(read.RealPayload(), 2);
    EXPECT_EQ(GetVar(s, "A").Text(), "x");
}

TEST(VarTable, RecordsKeepTheOrderOfFirstAssignment) {
    State s;
    SetVar(s, Cp("РЕЗУЛЬТАТ").View(), Variant::String(""));
    SetVar(s, "X", Variant::Integer(1));
    SetVar(s, "Y", Variant::Integer(2));
    // Overwriting keeps the record's place even when the kind of value changes.
    SetVar(s, "X", Variant::String("now a string"));
    SetVar(s, Cp("РЕЗУЛЬТАТ").View(), Variant::Integer(3));
    EXPECT_EQ(Names(s), "РЕЗУЛЬТАТ X Y");
    EXPECT_EQ(GetVar(s, Cp("РЕЗУЛЬТАТ").View()).IntPayload(), 3);
}

TEST(VarTable, NamesCompareByteForByte) {
    State s;
    SetVar(s, "AB", Variant::Integer(1));
    SetVar(s, "ab", Variant::Integer(2)); // the lexer folds case; the table does not
    SetVar(s, "A", Variant::Integer(3));
    EXPECT_EQ(Names(s), "AB ab A");
}

TEST(VarTable, UnknownNameIsCodeOneAtItsFirstCharacter) {
    State s;
    s.Source = Cp("x = 1\r\ny = zz + 1");
    s.Pos = 15; // just past "zz"
    try {
        GetVar(s, "ZZ");
        // FAIL returns from the test, so the check of the table below is reached only after the
        // expected error.
        FAIL() << "no error";
    } catch (const EInterpError& e) {
        EXPECT_EQ(e.Code, 1);
        EXPECT_EQ(e.Position, 13);
        EXPECT_EQ(Utf(e.Message()), "Строка 2\r\nНеизвестная переменная");
    }
    // A failed read must not leave an empty record behind.
    EXPECT_TRUE(s.Vars.empty());
}

TEST(VarTable, FreeVarsEmptiesTheTable) {
    State s;
    SetVar(s, "A", Variant::String("text"));
    FreeVars(s);
    EXPECT_TRUE(s.Vars.empty());
}
