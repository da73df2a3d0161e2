// CP1251 texts written as UTF-8 in the source and converted while compiling, so that the
// interpreter's constant tables read as the words they hold: Cp1251<"ЕСЛИ">.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ruscript {

// A UTF-8 string literal as a template argument.
template <size_t N> struct Utf8Literal {
    char bytes[N];
    consteval Utf8Literal(const char (&text)[N]) {
        for (size_t i = 0; i < N; ++i)
            bytes[i] = text[i];
    }
};

namespace detail {

template <size_t N> struct Cp1251Bytes {
    std::array<char, N> bytes{};
    size_t size = 0;
};

// ASCII, Cyrillic А..я, Ё and ё; any other character does not compile (a throw is not constant).
template <Utf8Literal Text> consteval auto ToCp1251() {
    constexpr size_t n = sizeof(Text.bytes);
    Cp1251Bytes<n> out;
    for (size_t i = 0; i + 1 < n;) {
        const auto lead = static_cast<unsigned char>(Text.bytes[i]);
        if (lead < 0x80) {
            out.bytes[out.size++] = static_cast<char>(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) != 0xC0) throw "a character outside CP1251's letters";
        const auto trail = static_cast<unsigned char>(Text.bytes[i + 1]);
        const unsigned code = ((lead & 0x1Fu) << 6) | (trail & 0x3Fu);
        if (code >= 0x410 && code <= 0x44F)
            out.bytes[out.size++] = static_cast<char>(code - 0x410 + 0xC0);
        else if (code == 0x401 || code == 0x451)
            out.bytes[out.size++] = static_cast<char>(code == 0x401 ? 0xA8 : 0xB8);
        else
            throw "a character outside CP1251's letters";
        i += 2;
    }
    return out;
}

template <Utf8Literal Text> inline constexpr auto kCp1251Bytes = ToCp1251<Text>();

} // namespace detail

template <Utf8Literal Text>
inline constexpr std::string_view Cp1251{detail::kCp1251Bytes<Text>.bytes.data(),
                                         detail::kCp1251Bytes<Text>.size};

} // namespace ruscript
