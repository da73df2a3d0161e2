/*
 * Converts between CP1251, UTF-8 and UTF-16 by way of single code points. DecodeUtf8,
 * ForEachCodePoint or the kHighHalf table yields the code points, and each is then written in the
 * target encoding. A conversion that can fail runs a LineCounter and feeds it a code point only
 * after that one has passed, so the EEncodingError names the line of the fault. Failures leave by
 * exception, so no partial text is returned.
 */
#include "rtl/CodePage.h"

#include <array>
#include <cstdio>

namespace rtl {
namespace {

// Code points of the bytes 0x80..0xFF (windows-1251), 0x98 kept as U+0098.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0: А..я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Lead byte first, then six bits per continuation byte: U+0416 becomes D0 96. Surrogates are not
// checked here, so callers must keep them out.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at text[i], advancing i; kInvalid for a malformed one.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    // Needs i < text.size(). The index moves before any test, so a caller's loop advances even on
    // a malformed byte.
    auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The number of continuation bytes to follow; -1 marks a byte 80..BF, which cannot start a
    // sequence.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4) return kInvalid;
    // Keeps the payload bits of the lead byte: the mask is 1F, 0F or 07 for one, two or three
    // continuation bytes.
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return kInvalid;
        auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return kInvalid;
        cp = (cp << 6) | (next & 0x3F);
        ++i;
    }
    // The smallest code point each length may carry. Longer forms than needed are refused: C0 80
    // decodes to 0, which is below 0x80.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (cp < kMinimum[extra] || cp > 0x10FFFF || surrogate) return kInvalid;
    return cp;
}

// Counts line ends the way loading a file does: CR LF, a lone CR and a lone LF are one each.
class LineCounter {
public:
    // A CR counts at once and an LF right after it does not, so CR LF adds one line. Code points
    // must be fed in text order, since the previous one decides.
    void Feed(char32_t cp) {
        if (cp == '\n' && !afterCr_) ++line_;
        if (cp == '\r') ++line_;
        afterCr_ = cp == '\r';
    }
    int32_t Line() const { return line_; }

private:
    int32_t line_ = 1;
    bool afterCr_ = false;
};

[[noreturn]] void RaiseUnmappable(char32_t cp, int32_t line, const char* encoding) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    std::string character;
    if (cp < 0xD800 || cp > 0xDFFF) AppendUtf8(character, cp); // a lone surrogate has no UTF-8
    throw EEncodingError("Символ «" + character + "» (" + code + ") в строке " +
                             std::to_string(line) + " нельзя записать в кодировке " + encoding,
                         cp, line);
}

[[noreturn]] void RaiseBroken(const char* encoding, int32_t line) {
    throw EEncodingError(std::string("Неверная последовательность ") + encoding + " в строке " +
                             std::to_string(line),
                         0, line);
}

[[noreturn]] void RaiseBrokenUtf8(int32_t line) {
    RaiseBroken("UTF-8", line);
}

bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// The lines before cp must already have been fed and cp itself not yet, or a bad character after a
// line break would be reported on the wrong line.
void AppendMapped(std::string& out, char32_t cp, const LineCounter& lines) {
    int byte = UnicodeToCp1251(cp);
    if (byte < 0) RaiseUnmappable(cp, lines.Line(), "CP1251");
    out += static_cast<char>(byte);
}

// The code points of UTF-16 text, surrogate pairs joined; a lone surrogate stays as it is.
template <typename Visit> void ForEachCodePoint(std::u16string_view utf16, Visit visit) {
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        bool high = cp >= 0xD800 && cp <= 0xDBFF;
        // The increment of i consumes the low half, so a pair is visited once: D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = U+1F600. A high half at the end of the text or before another
        // kind of unit is passed on alone, for the visitor to judge.
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        visit(cp);
    }
}

} // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
    return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

int UnicodeToCp1251(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    // А..я are contiguous in both sets, so an offset is enough: U+0416 gives C6. Only the 64
    // entries for 80..BF are left to search.
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
    for (int i = 0; i < 0x40; ++i)
        if (kHighHalf[i] == cp) return 0x80 + i;
    return -1;
}

std::string Cp1251ToUtf8(const AnsiString& text) {
    std::string out;
    // An estimate that suits Cyrillic; characters such as € take three bytes and may make the
    // string grow.
    out.reserve(text.size() * 2);
    for (char ch : text.View())
        AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

// Each byte gives exactly one unit, because the table holds no code point above U+FFFF.
std::u16string Cp1251ToUtf16(const AnsiString& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char ch : text.View())
        out += static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

AnsiString Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    LineCounter lines;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = DecodeUtf8(utf8, i);
        if (cp == kInvalid) RaiseBrokenUtf8(lines.Line());
        AppendMapped(out, cp, lines);
        lines.Feed(cp);
    }
    return AnsiString(std::move(out));
}

AnsiString Utf16ToCp1251(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    LineCounter lines;
    ForEachCodePoint(utf16, [&](char32_t cp) {
        AppendMapped(out, cp, lines);
        lines.Feed(cp);
    });
    return AnsiString(std::move(out));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    LineCounter lines;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = DecodeUtf8(utf8, i);
        if (cp == kInvalid) RaiseBrokenUtf8(lines.Line());
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // The inverse of the joining in ForEachCodePoint: U+1F600 leaves 0xF600, whose upper
            // ten bits give D83D and lower ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        lines.Feed(cp);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 2);
    LineCounter lines;
    ForEachCodePoint(utf16, [&](char32_t cp) {
        // Checked before AppendUtf8, which would otherwise encode the surrogate as three bytes
        // that DecodeUtf8 refuses.
        if (IsSurrogate(cp)) RaiseUnmappable(cp, lines.Line(), "UTF-8");
        AppendUtf8(out, cp);
        lines.Feed(cp);
    });
    return out;
}

// Stops at the first malformed sequence; empty text is valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (DecodeUtf8(text, i) == kInvalid) return false;
    return true;
}

AnsiString UpperCp1251(std::string_view cp1251) {
    std::string out(cp1251);
    for (char& ch : out)
        ch = UpperCp1251(ch);
    return AnsiString(std::move(out));
}

std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order) {
    const int high = order == ByteOrder::BigEndian ? 0 : 1; // the byte that holds bits 8..15
    std::u16string out;
    out.reserve(bytes.size() / 2);
    // Bytes 16 04 in little-endian order make U+0416. The bound leaves an odd last byte unread; it
    // is dealt with after the surrogate check.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i + high]) << 8 |
                                     static_cast<unsigned char>(bytes[i + 1 - high]));
    LineCounter lines;
    ForEachCodePoint(out, [&](char32_t cp) {
        if (IsSurrogate(cp)) RaiseBroken("UTF-16", lines.Line());
        lines.Feed(cp);
    });
    // By now the counter has passed the whole text, so the error names the last line. A lone
    // surrogate is reported in preference to the odd byte.
    if (bytes.size() % 2 != 0) RaiseBroken("UTF-16", lines.Line()); // half a unit at the end
    return out;
}

std::string EncodeUtf16(std::u16string_view text, ByteOrder order) {
    // The whole text is checked before the first byte is written, so the output loop can copy
    // units without looking at pairs.
    LineCounter lines;
    ForEachCodePoint(text, [&](char32_t cp) {
        if (IsSurrogate(cp)) RaiseUnmappable(cp, lines.Line(), "UTF-16");
        lines.Feed(cp);
    });
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        out += order == ByteOrder::BigEndian ? high : low;
        out += order == ByteOrder::BigEndian ? low : high;
    }
    return out;
}

} // namespace rtl
