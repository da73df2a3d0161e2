// The number and value layer: parsing, conversions, reals as text and every operator on pairs
// of values built from the input. No operation may yield an infinity, a NaN or an unknown kind;
// a real written as text reads back within 15 significant digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "rtl/Math.h"
#include "rtl/NumberText.h"
#include "rtl/RuntimeError.h"
#include "rtl/Variant.h"

using namespace rtl;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads a value from the input: a kind byte, then its payload.
Variant Take(std::string_view& in) {
    if (in.empty()) return Variant::Integer(0);
    unsigned char kind = static_cast<unsigned char>(in[0]);
    in.remove_prefix(1);
    auto take = [&](size_t n) {
        std::string bytes(in.substr(0, n));
        bytes.resize(n, '\0');
        in.remove_prefix(std::min(n, in.size()));
        return bytes;
    };
    switch (kind % 5) {
    case 0: {
        int32_t i;
        std::memcpy(&i, take(4).data(), 4);
        return Variant::Integer(i);
    }
    case 1: {
        double d;
        std::memcpy(&d, take(8).data(), 8);
        return std::isfinite(d) ? Variant::Real(d) : Variant::Real(0);
    }
    case 2: return Variant::Boolean(kind & 8);
    case 3: {
        size_t n = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 24;
        if (!in.empty()) in.remove_prefix(1);
        return Variant::String(take(n));
    }
    default: return Variant();
    }
}

void CheckValue(const Variant& v) {
    Check(v.Type() <= VarType::varString);
    if (v.Type() == VarType::VT_R8) {
        double d = v.RealPayload();
        Check(std::isfinite(d));
        AnsiString text = FloatToText(d);
        double back = 0;
        NumberParse parse = ParseNumber(text.View(), back);
        // Within 1e-15 of the largest real, 15 digits round past it and read back as overflow.
        if (parse == NumberParse::OutOfRange) {
            Check(std::fabs(d) > 1.797693134862315e308);
            return;
        }
        Check(parse == NumberParse::Ok);
        Check(d == 0 ? back == 0 : std::fabs(back - d) <= std::fabs(d) * 1e-14);
    }
    if (v.Type() == VarType::VT_BOOL) Check(v.BoolPayload() == -1 || v.BoolPayload() == 0);
    VarToStr(v);
}

template <typename F> void Try(F f) {
    try {
        f();
    } catch (const ERuntimeError& e) {
        Check(e.Id >= RtlError::NotANumber && e.Id <= RtlError::OutOfMemory);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    double parsed = 0;
    if (ParseNumber(in, parsed) == NumberParse::Ok) Check(std::isfinite(parsed));
    Variant a = Take(in), b = Take(in);
    CheckValue(a);
    CheckValue(b);
    using Op = void (*)(Variant&, const Variant&);
    for (Op op : {VarAdd, VarSub, VarMul, VarDiv}) {
        Try([&] {
            Variant r = a;
            op(r, b);
            CheckValue(r);
        });
    }
    Try([&] {
        Variant r = a;
        VarNeg(r);
        CheckValue(r);
    });
    Try([&] { VarCmpEQ(a, b); });
    Try([&] { VarCmpLT(a, b); });
    Try([&] { VarCmpGT(a, b); });
    for (VarType t : {VarType::VT_I4, VarType::VT_R8, VarType::VT_BOOL, VarType::varString})
        Try([&] {
            Variant r;
            VarCast(r, a, t);
            CheckValue(r);
        });
    Try([&] { CheckedReal(IntPower(VarToReal(a), VarToInt(b))); });
    Try([&] { CheckedReal(Power(VarToReal(a), VarToReal(b))); });
    return 0;
}
