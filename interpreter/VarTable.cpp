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

TVar* FindVar(const State& s, std::string_view name) {
    for (const TVar& record : s.Vars)
        if (SameName(record.Name, name)) return const_cast<TVar*>(&record);
    return nullptr;
}

} // namespace

Variant GetVar(const State& s, std::string_view name) {
    if (const TVar* record = FindVar(s, name)) return record->Value;
    RaiseInterpError(s, ErrorCode::UnknownVariable, s.Pos - static_cast<int32_t>(name.size()));
}

void SetVar(State& s, std::string_view name, const Variant& value) {
    if (TVar* record = FindVar(s, name)) {
        rtl::VarCopy(record->Value, value);
        return;
    }
    s.Vars.push_back(TVar{AnsiString(name), value});
}

void FreeVars(State& s) {
    for (TVar& record : s.Vars) { // in table order: the value, then the name
        record.Value.Clear();
        record.Name = AnsiString();
    }
    s.Vars.clear();
}

} // namespace ruscript
