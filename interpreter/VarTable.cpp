/*
 * Finds, creates, copies and frees the variables in s.Vars, where a slot is an index. A caller
 * holding a slot skips the search by name; GetVar and SetVar start from kUnknownSlot and search
 * each time. Slots stay valid because variables are only appended until FreeVars empties the
 * table.
 */
#include "interpreter/VarTable.h"

#include "interpreter/Errors.h"

namespace ruscript {
namespace {

// Length first, then bytes: most names differ in length.
bool SameName(const AnsiString& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

int32_t IndexOf(const State& s, std::string_view name) {
    // The index's answer is final, a miss included, so it must hold every variable.
    if (s.Index) return s.Index->Find(name);
    for (size_t i = 0; i < s.Vars.size(); ++i)
        if (SameName(s.Vars[i].Name, name)) return static_cast<int32_t>(i);
    return -1;
}

} // namespace

Variant GetVar(const State& s, std::string_view name) {
    int32_t slot = kUnknownSlot;
    return FindVarAt(s, name, slot);
}

void SetVar(State& s, std::string_view name, const Variant& value) {
    int32_t slot = kUnknownSlot;
    CreateVarAt(s, name, value, slot);
}

// The reference points into s.Vars, so a later append may leave it dangling.
const Variant& FindVarAt(const State& s, std::string_view name, int32_t& slot) {
    const int32_t index = slot == kUnknownSlot ? IndexOf(s, name) : slot;
    // Pos must be just past the name for the fault to land on its start: Pos 10 and three bytes
    // give 7.
    if (index < 0)
        RaiseInterpError(s, ErrorCode::UnknownVariable, s.Pos - static_cast<int32_t>(name.size()));
    slot = index;
    return s.Vars[static_cast<size_t>(index)].Value;
}

void CreateVarAt(State& s, std::string_view name, const Variant& value, int32_t& slot) {
    const int32_t index = slot == kUnknownSlot ? IndexOf(s, name) : slot;
    if (index >= 0) {
        rtl::VarCopy(s.Vars[static_cast<size_t>(index)].Value, value);
        slot = index;
        return;
    }
    // A negative slot other than kUnknownSlot arrives here unsearched; for an existing name it
    // would add a duplicate.
    s.Vars.push_back(TVar{AnsiString(name), value});
    slot = static_cast<int32_t>(s.Vars.size() - 1);
    if (s.Index) s.Index->Add(name, slot);
}

Variant OwnCopy(const Variant& value) {
    return value.IsString() ? Variant::String(value.Text()) : value;
}

std::vector<TVar> OwnCopy(const std::vector<TVar>& vars) {
    std::vector<TVar> copy;
    copy.reserve(vars.size());
    for (const TVar& var : vars)
        copy.push_back({var.Name, OwnCopy(var.Value)});
    return copy;
}

VarIndex::VarIndex(const std::vector<TVar>& vars) {
    indexes_.reserve(vars.size());
    for (size_t i = 0; i < vars.size(); ++i)
        indexes_.emplace(vars[i].Name.View(), static_cast<int32_t>(i));
}

void FreeVars(State& s) {
    for (TVar& record : s.Vars) { // in table order: the value, then the name
        record.Value.Clear();
        record.Name = AnsiString();
    }
    s.Vars.clear();
}

} // namespace ruscript
