// Each identifier of a program's text as the lexer reads it, for what shows a run's variables by
// the names the program writes (the window's panel, the page's): after a lexical fault the rest
// of its line is not read, as the check reads it.
#pragma once

#include <algorithm>
#include <string_view>

#include "interpreter/Scan.h"

namespace ruscript {

// `visit(written)` for each identifier, its text as written, in the order of the text.
template <class Visit> void EachIdentifier(std::string_view text, Visit visit) {
    for (int32_t pos = 1;;) {
        const Scan scan = ScanAt(text, pos);
        if (scan.Token == TokenCode::tkEnd && !scan.Fault) return;
        if (scan.Fault) {
            const size_t next =
                text.find('\n', static_cast<size_t>(std::max(scan.FaultPos, 1) - 1));
            if (next == std::string_view::npos) return;
            pos = static_cast<int32_t>(next) + 2;
            continue;
        }
        if (scan.Token == TokenCode::tkIdent)
            visit(text.substr(static_cast<size_t>(scan.Start - 1),
                              static_cast<size_t>(scan.End - scan.Start)));
        pos = scan.End;
    }
}

} // namespace ruscript
