/*
 * Rewrites CR LF, lone CR and lone LF as CR LF in one pass; text already in that form comes out
 * unchanged.
 */
#include "rtl/LineBreaks.h"

namespace rtl {

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            out += ch;
            continue;
        }
        out += "\r\n";
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

} // namespace rtl
