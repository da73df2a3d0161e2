// The variable table: variables by name, in order of creation, found by a linear scan.
#pragma once

#include <string_view>

#include "interpreter/State.h"

namespace ruscript {

// A copy of the named variable's value; code 1 at the name's first character (Pos minus the
// name's length) when there is none.
Variant GetVar(const State& s, std::string_view name);

// Gives the named variable a copy of the value, creating it at the end of the table.
void SetVar(State& s, std::string_view name, const Variant& value);

// The same two for a name whose record's index may be known from an earlier lookup (-1: not
// yet); the index is filled in once the record exists. Records never move during a run, so
// a known index is found in one step, with the same results and faults.
const Variant& FindVarAt(const State& s, std::string_view name, int32_t& index);
void CreateVarAt(State& s, std::string_view name, const Variant& value, int32_t& index);

inline const Variant& GetVarAt(const State& s, std::string_view name, int32_t& index) {
    if (index >= 0) return s.Vars[static_cast<size_t>(index)].Value;
    return FindVarAt(s, name, index);
}
inline void SetVarAt(State& s, std::string_view name, const Variant& value, int32_t& index) {
    if (index >= 0) {
        rtl::VarCopy(s.Vars[static_cast<size_t>(index)].Value, value);
        return;
    }
    CreateVarAt(s, name, value, index);
}

// Frees every record in table order, then leaves the table empty.
void FreeVars(State& s);

} // namespace ruscript
