// The variable table: variables by name, in order of creation. A name's slot (Tokens.h) finds
// its record in one step once known; a name without one is found by a linear scan.
#pragma once

#include <string_view>

#include "interpreter/State.h"

namespace ruscript {

// A copy of the named variable's value; code 1 at the name's first character (Pos minus the
// name's length) when there is none.
Variant GetVar(const State& s, std::string_view name);

// Gives the named variable a copy of the value, creating it at the end of the table.
void SetVar(State& s, std::string_view name, const Variant& value);

// The same two for a name with its slot: an index (records never move during a run, so it
// stays valid), kNoVariable when no variable of the name exists, or kUnknownSlot when the
// name is to be looked up by its text. The slot is filled in once the record exists.
const Variant& FindVarAt(const State& s, std::string_view name, int32_t& slot);
void CreateVarAt(State& s, std::string_view name, const Variant& value, int32_t& slot);

[[gnu::always_inline]] inline const Variant& GetVarAt(const State& s, std::string_view name,
                                                      int32_t& slot) {
    if (slot >= 0) return s.Vars[static_cast<size_t>(slot)].Value;
    return FindVarAt(s, name, slot);
}
[[gnu::always_inline]] inline void SetVarAt(State& s, std::string_view name, const Variant& value,
                                            int32_t& slot) {
    if (slot >= 0) {
        rtl::VarCopy(s.Vars[static_cast<size_t>(slot)].Value, value);
        return;
    }
    CreateVarAt(s, name, value, slot);
}

// Frees every record in table order, then leaves the table empty.
void FreeVars(State& s);

} // namespace ruscript
