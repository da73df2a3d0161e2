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
    for (const auto& record : s.Vars)
        if (SameName(record->Name, name)) return record.get();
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
    s.Vars.push_back(std::make_unique<TVar>(TVar{AnsiString(name), value}));
}

void FreeVars(State& s) {
    for (auto& record : s.Vars) record.reset();
    s.Vars.clear();
}

} // namespace ruscript
