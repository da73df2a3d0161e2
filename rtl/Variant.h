// The dynamic value: empty, 32-bit integer, real (double), boolean (-1 / 0) or CP1251 string,
// in 16 bytes. Numbers live inline and copy as plain bytes; a string holds a counted buffer
// that its copies share. Appending to a string whose buffer ends where the string ends extends
// that buffer in place, so `s = s + x` costs amortized O(len(x)); holders of shorter strings
// still see only their own prefix. The count is not atomic: a value and its copies belong to
// one thread at a time (a run's values are handed over only once the run has ended).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/AnsiString.h"

namespace rtl {

enum class VarType : uint8_t { VT_EMPTY, VT_I4, VT_R8, VT_BOOL, varString };

// A kind's word where a run's outcome is written for programs to read (ruscript-run --json,
// the page): "empty", "integer", "real", "boolean" or "string".
constexpr const char* KindName(VarType type) {
    switch (type) {
    case VarType::VT_EMPTY: return "empty";
    case VarType::VT_I4: return "integer";
    case VarType::VT_R8: return "real";
    case VarType::VT_BOOL: return "boolean";
    case VarType::varString: return "string";
    }
    return "empty";
}

// No string may grow past this; the operation that would make one fails with R9.
constexpr size_t kMaxStringLength = size_t{256} << 20;

// The texts of the two booleans, CP1251: "Истина" and "Ложь".
inline constexpr std::string_view kTrueText = "\xC8\xF1\xF2\xE8\xED\xE0";
inline constexpr std::string_view kFalseText = "\xCB\xEE\xE6\xFC";

class Variant {
public:
    Variant() noexcept : payload_{0} {}

    static Variant Integer(int32_t value) noexcept { return Variant(VarType::VT_I4, value); }
    static Variant Real(double value) noexcept {
        Variant v;
        v.type_ = VarType::VT_R8;
        v.payload_.real_ = value;
        return v;
    }
    static Variant Boolean(bool value) noexcept {
        Variant v;
        v.type_ = VarType::VT_BOOL;
        v.payload_.bool_ = value ? -1 : 0;
        return v;
    }
    static Variant String(std::string_view text);
    // A string that borrows `text`, which must outlive it and every move of it; any copy owns
    // its bytes. For string literals, which mostly live only as an operand.
    static Variant Literal(std::string_view text);

    // A copy is independent of its source (a borrowed string's copy owns its bytes); a move
    // takes the value over and leaves the source empty.
    Variant(const Variant& other)
        : type_(other.type_), owned_(other.owned_), length_(other.length_),
          payload_(other.payload_) {
        if (IsString()) ShareOrOwn();
    }
    Variant(Variant&& other) noexcept
        : type_(other.type_), owned_(other.owned_), length_(other.length_),
          payload_(other.payload_) {
        other.type_ = VarType::VT_EMPTY;
        other.owned_ = false;
        other.length_ = 0;
    }
    Variant& operator=(const Variant& other) {
        if (!IsString() && !other.IsString()) { // numbers: plain bytes
            CopyBytes(other);
        } else if (this != &other) {
            Variant copy(other);
            Swap(copy);
        }
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept {
        if (this == &other) return *this;
        if (!IsString()) {
            CopyBytes(other);
            other.type_ = VarType::VT_EMPTY;
            other.owned_ = false;
        } else {
            Variant taken(std::move(other));
            Swap(taken);
        }
        return *this;
    }
    ~Variant() {
        if (IsString()) LetGo();
    }

    VarType Type() const noexcept { return type_; }
    bool IsString() const noexcept { return type_ == VarType::varString; }
    int32_t IntPayload() const noexcept { return payload_.int_; }
    double RealPayload() const noexcept { return payload_.real_; }
    int16_t BoolPayload() const noexcept { return payload_.bool_; }
    std::string_view Text() const noexcept {
        if (!IsString()) return {};
        return {owned_ ? Bytes() : payload_.borrowed_, length_};
    }

    void Clear() noexcept { Become(VarType::VT_EMPTY).int_ = 0; }
    // In-place setters: the value takes the kind and payload, and lets go of any string.
    void SetInteger(int32_t value) noexcept { Become(VarType::VT_I4).int_ = value; }
    void SetReal(double value) noexcept { Become(VarType::VT_R8).real_ = value; }
    void SetBoolean(bool value) noexcept { Become(VarType::VT_BOOL).bool_ = value ? -1 : 0; }
    // The same for a value known to hold no string, with nothing to let go: the operator
    // loop's step on two reals.
    void SetNumberInteger(int32_t value) noexcept {
        type_ = VarType::VT_I4;
        payload_.int_ = value;
    }
    void SetNumberReal(double value) noexcept {
        type_ = VarType::VT_R8;
        payload_.real_ = value;
    }
    void SetNumberBoolean(bool value) noexcept {
        type_ = VarType::VT_BOOL;
        payload_.bool_ = value ? -1 : 0;
    }
    // A copy of `other` into a value known to hold no string: `*this = other` without the test.
    void SetCopyOf(const Variant& other) {
        CopyBytes(other);
        if (IsString()) ShareOrOwn();
    }
    // Turns a string into itself followed by `tail`; R9 past kMaxStringLength.
    void AppendText(std::string_view tail);
    bool SharesBufferWith(const Variant& other) const noexcept {
        return IsString() && other.IsString() && owned_ && other.owned_ &&
               payload_.buffer_ == other.payload_.buffer_;
    }

private:
    struct Buffer; // a count and the bytes
    union Payload {
        int32_t int_;
        double real_;
        int16_t bool_;
        const char* borrowed_; // a borrowed string's bytes (owned_ false)
        Buffer* buffer_;       // an owned string's buffer (owned_ true)
    };
    Variant(VarType type, int32_t value) noexcept : type_(type), payload_{value} {}
    const char* Bytes() const noexcept;
    void ShareOrOwn(); // a fresh copy's string: one more holder, or its own bytes
    void LetGo() noexcept;
    void Swap(Variant& other) noexcept;
    void CopyBytes(const Variant& other) noexcept {
        type_ = other.type_;
        owned_ = other.owned_;
        length_ = other.length_;
        payload_ = other.payload_;
    }
    Payload& Become(VarType type) noexcept {
        if (IsString()) LetGo();
        type_ = type;
        owned_ = false;
        length_ = 0;
        return payload_;
    }

    VarType type_ = VarType::VT_EMPTY;
    bool owned_ = false; // a string with a buffer of its own kind
    uint32_t length_ = 0;
    Payload payload_;
};
static_assert(sizeof(Variant) == 16);

void VarClear(Variant& value);
inline void VarCopy(Variant& dest, const Variant& source) {
    dest = source; // safe onto itself
}
// A fresh value of `type` converted from `source`; fails with R1, R3, R4 or R6.
void VarCast(Variant& dest, const Variant& source, VarType type);

// The conversions that callers read the payload of at once.
int32_t VarToInt(const Variant& value);
double VarToReal(const Variant& value);
bool VarToBool(const Variant& value);
AnsiString VarToStr(const Variant& value);

// Each overwrites `left` (a copy of the left operand) with the result.
void VarAdd(Variant& left, const Variant& right);
void VarSub(Variant& left, const Variant& right);
void VarMul(Variant& left, const Variant& right);
void VarDiv(Variant& left, const Variant& right);
void VarNeg(Variant& value);

bool VarCmpEQ(const Variant& left, const Variant& right);
bool VarCmpLT(const Variant& left, const Variant& right);
bool VarCmpGT(const Variant& left, const Variant& right);

} // namespace rtl
