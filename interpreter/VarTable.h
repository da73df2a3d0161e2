// The variable table: variables by name, in order of creation. A name's slot (Lexeme.h) finds
// its record in one step once known; a name without one is found by a linear scan.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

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

// The records of a table by name, for a table of many variables whose names have no slots:
// the recording's replays from a snapshot, which find each name once or a few times. While a
// state has one (State::Index), lookups ask it and new records are added to it.
class VarIndex {
public:
    explicit VarIndex(const std::vector<TVar>& vars);
    int32_t Find(std::string_view name) const {
        const auto found = indexes_.find(name);
        return found == indexes_.end() ? -1 : found->second;
    }
    void Add(std::string_view name, int32_t index) { indexes_.emplace(name, index); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> indexes_;
};

} // namespace ruscript
