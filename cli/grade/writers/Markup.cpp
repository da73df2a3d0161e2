/*
 * Makes text fit for XML and HTML, and paths fit for URLs. Escaped and UrlPath work byte by byte,
 * so multibyte UTF-8 passes through the first unchanged but is percent-encoded by the second.
 */
#include "cli/grade/writers/Markup.h"

#include "cli/grade/Shown.h"

namespace grade {

std::string Escaped(std::string_view shown) {
    std::string out;
    out.reserve(shown.size());
    for (char ch : shown) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string Markup(std::string_view text) {
    return Escaped(Shown(text));
}

std::string UrlPath(std::string_view path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string url;
    for (char ch : path) {
        // Where char is signed, bytes from 0x80 up are negative and would index outside digits; as
        // unsigned, 0xD0 splits into 13 and 0, giving %D0.
        const auto byte = static_cast<unsigned char>(ch);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                           ch == '~' || ch == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += digits[byte >> 4];
            url += digits[byte & 15];
        }
    }
    return url;
}

} // namespace grade
