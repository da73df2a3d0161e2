/*
 * Walks a text one UTF-8 sequence at a time: Decode measures the sequence at the current byte, and
 * Escaped copies it unchanged or writes an escape in its place. Shown and ValidUtf8 are two
 * settings of that one loop, differing in whether valid characters can be escaped too. Hex looks
 * at bytes alone and decodes nothing.
 */
#include "cli/grade/Shown.h"

#include <cstdint>

namespace grade {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

void AppendByte(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

void AppendCodePoint(std::string& out, char32_t code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(code >> shift) & 15];
}

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes there are not
// one (a stray continuation, an overlong form, a surrogate, past U+10FFFF, cut short).
size_t Decode(std::string_view text, size_t at, char32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    size_t length = 0;
    char32_t least = 0;
    // C0 and C1 could only begin overlong forms, 80 to BF are continuations, and F5 and up would
    // pass U+10FFFF, so none of them is a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // `least` catches overlong forms that the lead lets through: E0 80 80 decodes to 0, below
    // 0x800. ED A0 80 decodes to D800, a surrogate.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// C1 controls, what breaks lines or turns their direction, and U+FFFE and U+FFFF, which are
// no characters (XML refuses them; a file's name may still hold them).
bool ShownAsCode(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069) || code == 0xFFFE || code == 0xFFFF;
}

template <bool kAll> std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const size_t length = Decode(text, at, code);
        if (length == 0) {
            // Only one byte is given up, so reading picks up again at the next: E2 82 41 becomes
            // \xe2\x82A, and the A is not swallowed.
            AppendByte(out, static_cast<unsigned char>(text[at++]));
            continue;
        }
        if constexpr (kAll) {
            if (code < 0x20 || code == 0x7F || code == '\\') {
                switch (code) {
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case 0x1B: out += "\\e"; break;
                default: AppendByte(out, static_cast<unsigned char>(code)); break;
                }
                // All the characters of this branch are ASCII, one byte each.
                ++at;
                continue;
            }
            if (ShownAsCode(code)) {
                AppendCodePoint(out, code);
                at += length;
                continue;
            }
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

} // namespace

std::string Shown(std::string_view bytes) {
    return Escaped<true>(bytes);
}

std::string ValidUtf8(std::string_view bytes) {
    return Escaped<false>(bytes);
}

std::string Hex(std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

} // namespace grade
