// What the editor reads of a program text through the interpreter's own lexer and check, all in
// one place: whether a place is in a string or a comment, the names the text assigns, whether a
// block just opened is still to be closed, and the lines that can fold. Positions are 1-based, of
// the text as the check reads it (CheckBytes) or of one line's bytes.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/Tokens.h"

namespace ruscript {
struct CheckResult;
}

namespace app {

// The editor's text as the check reads it: one CP1251 byte for each character of the editor (one
// that has none reads as a byte that begins no token), CR LF between lines, so that positions
// map as they do for a run.
std::string CheckBytes(const QString& text);

// A keyword's text (ЕСЛИ, КОНЕЦЦИКЛА) as the editor shows it.
QString KeywordText(ruscript::TokenCode keyword);

enum class Place { Code, String, Comment };

// Where the place before the character at `column` (0-based) of `line` lies: in code, inside a
// string, or inside a comment. `insideComment` says whether a brace comment is open where the
// line begins.
Place PlaceIn(const QString& line, int column, bool insideComment);

// The names the text assigns to (an identifier that starts a statement, "=" after it), each as
// the text first writes it, in the order of those first writings; names are told apart as the
// run tells them (case aside). The statement that starts at `skip` is left out (the word being
// typed).
QStringList AssignedNames(std::string_view text, const ruscript::CheckResult& result,
                          int32_t skip = 0);

// Whether the block whose head ends with the ТОГДА or ЦИКЛ (`head`) ending at `headEnd` still
// needs its closing keyword: the check reads that head as a statement's, and finds a block of its
// kind unclosed at or before it (its own, or one around it whose closing keyword it takes). The
// statement's start when it does, 0 otherwise.
int32_t NeedsClosing(const ruscript::CheckResult& result, ruscript::TokenCode head,
                     int32_t headEnd);

// Lines that can be folded: `head` stays in sight, the lines after it up to `last` go. A branch
// of an ЕСЛИ (from its ТОГДА or ИНАЧЕ to the line before its next keyword), a loop's body
// (from its ЦИКЛ to the line before its КОНЕЦЦИКЛА), and a run of lines that hold only
// comments; only where at least one line would go. In the order of their heads, one a head
// (the widest).
struct FoldRegion {
    int head = 0, last = 0; // 1-based lines
    bool operator==(const FoldRegion&) const = default;
};
std::vector<FoldRegion> FoldRegions(std::string_view text);

} // namespace app
