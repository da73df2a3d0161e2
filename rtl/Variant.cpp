/*
 * Carries out the dynamic value's string storage and the language's conversions, arithmetic and
 * comparisons on it. Strings live in counted buffers that several values may share: an append
 * extends a buffer that ends with the value's own text and otherwise starts a new one. The
 * operators first try two reals directly; other numeric work reduces the operands to a Number,
 * computes in 64-bit integers or in doubles, and wraps the result again. Addition joins texts as
 * soon as one operand is a string, while subtraction, multiplication, division and negation read
 * strings as numbers.
 */
#include "rtl/Variant.h"

#include <cmath>
#include <limits>
#include <memory>

#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"
#include "rtl/Math.h"
#include "rtl/NumberText.h"
#include "rtl/RuntimeError.h"

namespace rtl {

// ---- strings ----

struct Variant::Buffer {
    uint32_t holders = 1;
    // May run past what a holder shows: a value reads the first length_ bytes, and an append never
    // changes the bytes already there.
    std::string bytes;
};

namespace {

// A buffer of one holder with `text`, room reserved for `capacity` bytes.
template <typename Buffer> Buffer* NewBuffer(std::string_view text, size_t capacity) {
    // The unique_ptr frees the buffer should reserving or appending run out of memory.
    auto buffer = std::make_unique<Buffer>();
    buffer->bytes.reserve(capacity);
    buffer->bytes.append(text);
    return buffer.release(); // owned by the counting holders from here on
}

} // namespace

const char* Variant::Bytes() const noexcept {
    // Looked up at each call, because an append by any holder may move the bytes; a view from
    // Text() need not outlast one.
    return payload_.buffer_->bytes.data();
}

Variant Variant::String(std::string_view text) {
    if (text.size() > kMaxStringLength) RaiseRuntimeError(RtlError::OutOfMemory);
    Variant v;
    // The type is set only after the buffer exists: if allocation fails, v is still empty and its
    // destructor releases nothing.
    v.payload_.buffer_ = NewBuffer<Buffer>(text, text.size());
    v.type_ = VarType::varString;
    v.owned_ = true;
    v.length_ = static_cast<uint32_t>(text.size());
    return v;
}

Variant Variant::Literal(std::string_view text) {
    if (text.size() > kMaxStringLength) RaiseRuntimeError(RtlError::OutOfMemory);
    Variant v;
    v.type_ = VarType::varString;
    v.length_ = static_cast<uint32_t>(text.size());
    v.payload_.borrowed_ = text.data();
    return v;
}

void Variant::ShareOrOwn() {
    if (owned_) {
        ++payload_.buffer_->holders;
        return;
    }
    // A copy of a borrowed string owns its bytes. Until they are had it holds nothing, so
    // that a failure leaves a value that is safe to destroy.
    const std::string_view text(payload_.borrowed_, length_);
    type_ = VarType::VT_EMPTY;
    // This overwrites the borrowed pointer, which shares the union's storage; `text` still has it.
    payload_.buffer_ = NewBuffer<Buffer>(text, text.size());
    type_ = VarType::varString;
    owned_ = true;
}

// Leaves payload_ pointing at the buffer it gave up, so the caller must replace the payload or be
// ending the value. A borrowed string has no count to lower.
void Variant::LetGo() noexcept {
    if (owned_ && --payload_.buffer_->holders == 0)
        std::unique_ptr<Buffer> last(payload_.buffer_); // the last holder frees the buffer
}

void Variant::Swap(Variant& other) noexcept {
    std::swap(type_, other.type_);
    std::swap(owned_, other.owned_);
    std::swap(length_, other.length_);
    std::swap(payload_, other.payload_);
}

// The value must already be a string, and `tail` must not lie in its own buffer, which LetGo may
// free here; VarAdd copies such a tail first.
void Variant::AppendText(std::string_view tail) {
    // Subtracting keeps the test from overflowing, as length_ never exceeds the limit.
    if (tail.size() > kMaxStringLength - length_) RaiseRuntimeError(RtlError::OutOfMemory);
    // Say two values share "ab". The first appends "c": size 2 equals its length 2, and the buffer
    // becomes "abc". When the second appends "d", size 3 differs from its length 2, so it moves to
    // a buffer of its own that ends up as "abd".
    if (!owned_ || payload_.buffer_->bytes.size() != length_) {
        // Borrowed, or somebody else's string goes on past ours: continue in a buffer of our
        // own. (Where the buffer ends with ours, the others see only their own prefixes.)
        Buffer* own = NewBuffer<Buffer>(Text(), length_ + tail.size());
        // Only now, since Text() above read the old buffer.
        LetGo();
        payload_.buffer_ = own;
        owned_ = true;
    }
    payload_.buffer_->bytes.append(tail);
    length_ += static_cast<uint32_t>(tail.size());
}

void VarClear(Variant& value) {
    value.Clear();
}

// ---- conversions ----

namespace {

constexpr std::string_view kTrueUpper = "\xC8\xD1\xD2\xC8\xCD\xC0"; // ИСТИНА
constexpr std::string_view kFalseUpper = "\xCB\xCE\xC6\xDC";        // ЛОЖЬ

int32_t RealToInt(double value) {
    // Truncating before the test lets 2147483647.9 through as 2147483647, while 2147483648.0
    // fails.
    double whole = std::trunc(value);
    if (whole < -2147483648.0 || whole > 2147483647.0)
        RaiseRuntimeError(RtlError::OutOfIntegerRange, FloatToText(value).View());
    return static_cast<int32_t>(whole);
}

bool IsNumeric(const Variant& v) {
    return !v.IsString();
}

// A numeric operand: integer-like (empty, integer, boolean) or real. Strings become reals.
struct Number {
    bool real;
    // Used when `real` is false, `d` otherwise. At 64 bits the sum, difference or product of two
    // 32-bit values cannot overflow; the largest product is 2^62.
    int64_t i;
    double d;
    double AsDouble() const { return real ? d : static_cast<double>(i); }
};

Number ToNumber(const Variant& v) {
    switch (v.Type()) {
    case VarType::VT_EMPTY: return {false, 0, 0};
    case VarType::VT_I4: return {false, v.IntPayload(), 0};
    // True is stored as -1 but counts as 1.
    case VarType::VT_BOOL: return {false, v.BoolPayload() != 0 ? 1 : 0, 0};
    case VarType::VT_R8: return {true, 0, v.RealPayload()};
    case VarType::varString: return {true, 0, StrToFloat(v.Text())};
    }
    return {false, 0, 0};
}

// An integer result that leaves the 32-bit range turns real instead of failing: 2147483647 + 1
// gives the real 2147483648.
Variant FromWide(int64_t value) {
    if (value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())
        return Variant::Integer(static_cast<int32_t>(value));
    return Variant::Real(static_cast<double>(value));
}

template <typename IntOp, typename RealOp>
Variant Arithmetic(const Variant& left, const Variant& right, IntOp intOp, RealOp realOp) {
    Number a = ToNumber(left), b = ToNumber(right);
    if (!a.real && !b.real) return FromWide(intOp(a.i, b.i));
    return Variant::Real(CheckedReal(realOp(a.AsDouble(), b.AsDouble())));
}

// -1, 0 or 1: how two numbers compare.
int CompareNumbers(const Number& a, const Number& b) {
    if (!a.real && !b.real) return (a.i > b.i) - (a.i < b.i);
    double x = a.AsDouble(), y = b.AsDouble();
    return (x > y) - (x < y);
}

int CompareBytes(std::string_view a, std::string_view b) {
    int c = a.compare(b); // char_traits<char> compares as unsigned char
    return (c > 0) - (c < 0);
}

// The ordering used by less and greater: strings among themselves by bytes, otherwise as
// numbers, a string that is not a number failing with R1.
int Order(const Variant& left, const Variant& right) {
    // As texts "10" is less than "9", but the text "10" against the integer 9 compares as numbers
    // and is greater.
    if (left.IsString() && right.IsString()) return CompareBytes(left.Text(), right.Text());
    return CompareNumbers(ToNumber(left), ToNumber(right));
}

} // namespace

int32_t VarToInt(const Variant& value) {
    switch (value.Type()) {
    case VarType::VT_EMPTY: return 0;
    case VarType::VT_I4: return value.IntPayload();
    case VarType::VT_BOOL: return value.BoolPayload() != 0 ? 1 : 0;
    case VarType::VT_R8: return RealToInt(value.RealPayload());
    case VarType::varString: return RealToInt(StrToFloat(value.Text()));
    }
    return 0;
}

double VarToReal(const Variant& value) {
    return ToNumber(value).AsDouble();
}

bool VarToBool(const Variant& value) {
    switch (value.Type()) {
    case VarType::VT_EMPTY: return false;
    case VarType::VT_I4: return value.IntPayload() != 0;
    case VarType::VT_BOOL: return value.BoolPayload() != 0;
    case VarType::VT_R8: return value.RealPayload() != 0;
    case VarType::varString: break;
    }
    double number = 0;
    switch (ParseNumber(value.Text(), number)) {
    case NumberParse::Ok: return number != 0;
    case NumberParse::OutOfRange: RaiseRuntimeError(RtlError::Overflow);
    case NumberParse::NotANumber: break;
    }
    AnsiString upper = UpperCp1251(value.Text());
    if (upper.View() == kTrueUpper) return true;
    if (upper.View() == kFalseUpper) return false;
    RaiseRuntimeError(RtlError::NotABoolean, value.Text());
}

AnsiString VarToStr(const Variant& value) {
    switch (value.Type()) {
    case VarType::VT_EMPTY: return {};
    case VarType::VT_I4: return IntToStr(value.IntPayload());
    case VarType::VT_R8: return FloatToText(value.RealPayload());
    case VarType::VT_BOOL: return AnsiString(value.BoolPayload() != 0 ? kTrueText : kFalseText);
    case VarType::varString: return AnsiString(value.Text());
    }
    return {};
}

void VarCast(Variant& dest, const Variant& source, VarType type) {
    // Each conversion finishes before dest is assigned, so dest may be the source itself and keeps
    // its value when the conversion fails.
    switch (type) {
    case VarType::VT_EMPTY: dest.Clear(); return;
    case VarType::VT_I4: dest = Variant::Integer(VarToInt(source)); return;
    case VarType::VT_R8: dest = Variant::Real(VarToReal(source)); return;
    case VarType::VT_BOOL: dest = Variant::Boolean(VarToBool(source)); return;
    case VarType::varString:
        dest = source.IsString() ? source : Variant::String(VarToStr(source).View());
        return;
    }
}

// ---- arithmetic ----

// Two reals, the common case of the language, whose every number literal is one.
bool BothReal(const Variant& left, const Variant& right) {
    return left.Type() == VarType::VT_R8 && right.Type() == VarType::VT_R8;
}

void VarAdd(Variant& left, const Variant& right) {
    if (BothReal(left, right))
        return left.SetReal(CheckedReal(left.RealPayload() + right.RealPayload()));
    // One string is enough to join texts: "5" + 3 gives "53", whereas "5" - 3 gives the real 2.
    if (left.IsString() || right.IsString()) {
        if (!left.IsString()) left = Variant::String(VarToStr(left).View());
        if (!right.IsString()) {
            left.AppendText(VarToStr(right).View());
        } else if (left.SharesBufferWith(right)) {
            left.AppendText(std::string(right.Text())); // the append may move the bytes
        } else {
            left.AppendText(right.Text());
        }
        return;
    }
    left = Arithmetic(
        left, right, [](int64_t a, int64_t b) { return a + b; },
        [](double a, double b) { return a + b; });
}

void VarSub(Variant& left, const Variant& right) {
    if (BothReal(left, right))
        return left.SetReal(CheckedReal(left.RealPayload() - right.RealPayload()));
    left = Arithmetic(
        left, right, [](int64_t a, int64_t b) { return a - b; },
        [](double a, double b) { return a - b; });
}

void VarMul(Variant& left, const Variant& right) {
    if (BothReal(left, right))
        return left.SetReal(CheckedReal(left.RealPayload() * right.RealPayload()));
    left = Arithmetic(
        left, right, [](int64_t a, int64_t b) { return a * b; },
        [](double a, double b) { return a * b; });
}

void VarDiv(Variant& left, const Variant& right) {
    // Division works in reals even for two integers. Both operands are converted before the zero
    // test, so a text that is no number fails as such even over a zero divisor.
    double a = VarToReal(left), b = VarToReal(right);
    if (b == 0) RaiseRuntimeError(RtlError::DivisionByZero);
    left = Variant::Real(CheckedReal(a / b));
}

void VarNeg(Variant& value) {
    Number n = ToNumber(value);
    // Negating -2147483648 in 64 bits gives 2147483648, which FromWide returns as a real.
    value = n.real ? Variant::Real(-n.d) : FromWide(-n.i);
}

// ---- comparisons ----

bool VarCmpEQ(const Variant& left, const Variant& right) {
    if (BothReal(left, right)) return left.RealPayload() == right.RealPayload();
    if (left.IsString() && right.IsString()) return left.Text() == right.Text();
    // Kinds may differ here: empty equals 0, and true equals 1.
    if (IsNumeric(left) && IsNumeric(right))
        return CompareNumbers(ToNumber(left), ToNumber(right)) == 0;
    const Variant& text = left.IsString() ? left : right;
    const Variant& number = left.IsString() ? right : left;
    double parsed = 0;
    switch (ParseNumber(text.Text(), parsed)) {
    case NumberParse::NotANumber: return false; // simply unequal
    case NumberParse::OutOfRange: RaiseRuntimeError(RtlError::Overflow);
    case NumberParse::Ok: break;
    }
    return CompareNumbers({true, 0, parsed}, ToNumber(number)) == 0;
}

bool VarCmpLT(const Variant& left, const Variant& right) {
    if (BothReal(left, right)) return left.RealPayload() < right.RealPayload();
    // A string that is no number fails here when set against a number, where VarCmpEQ just answers
    // false.
    return Order(left, right) < 0;
}

bool VarCmpGT(const Variant& left, const Variant& right) {
    if (BothReal(left, right)) return left.RealPayload() > right.RealPayload();
    return Order(left, right) > 0;
}

} // namespace rtl
