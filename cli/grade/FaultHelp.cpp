/*
 * Looks up a fault's entry in the help text by the anchor that ends its heading, and returns the
 * entry's first "! " line without markup. The text is scanned line by line at each call, and
 * nothing is kept between calls.
 */
#include "cli/grade/FaultHelp.h"

namespace grade {
namespace {

// The help's inline markup taken away: `code`, **bold**, [text](#link).
std::string Plain(std::string_view text) {
    std::string plain;
    for (size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        if (ch == '`') continue;
        if (text.substr(at, 2) == "**") {
            ++at;
            continue;
        }
        if (ch == ']' && at + 1 < text.size() && text[at + 1] == '(') {
            const size_t close = text.find(')', at);
            if (close != std::string_view::npos) {
                // Jumps over the link's target, the loop's own step passing the bracket:
                // "[loops](#for)" leaves "loops".
                at = close;
                continue;
            }
        }
        if (ch == '[') continue;
        plain += ch;
    }
    return plain;
}

} // namespace

std::string FaultSentence(std::optional<int> code, std::optional<int> runtimeError,
                          std::string_view help) {
    if (!code && !runtimeError) return {};
    // The closing brace is part of the anchor, so the entry of E1 is not taken for that of E12.
    const std::string anchor = runtimeError ? "{#R" + std::to_string(*runtimeError) + "}"
                                            : "{#E" + std::to_string(*code) + "}";
    for (size_t at = 0; at < help.size();) {
        size_t end = help.find('\n', at);
        if (end == std::string_view::npos) end = help.size();
        const std::string_view line = help.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with("## ") || !line.ends_with(anchor)) continue;
        // The entry's sentence: its first line that begins with "! ", before the next entry.
        while (at < help.size()) {
            end = help.find('\n', at);
            if (end == std::string_view::npos) end = help.size();
            const std::string_view next = help.substr(at, end - at);
            at = end + 1;
            // Another heading ends the entry; going on would return the sentence of a different
            // fault.
            if (next.starts_with("#")) return {};
            if (next.starts_with("! ")) return Plain(next.substr(2));
        }
    }
    return {};
}

} // namespace grade
