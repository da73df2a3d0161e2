// Which entry of the help speaks of a word of a program (F1) or of a fault.
#pragma once

#include <string>
#include <string_view>

#include "app/help/HelpText.h"
#include "interpreter/Check.h"
#include "interpreter/Errors.h"
#include "rtl/RuntimeError.h"

namespace app::help {

// The entries that F1 falls back on, by what the lexer reads under the cursor.
inline constexpr std::string_view kNamesAnchor = "names";       // a name
inline constexpr std::string_view kNumbersAnchor = "numbers";   // a number
inline constexpr std::string_view kStringsAnchor = "strings";   // a string
inline constexpr std::string_view kCommentsAnchor = "comments"; // a comment
inline constexpr std::string_view kPrefixAnchor = "prefix";     // a keyword glued to letters
inline constexpr std::string_view kFaultsAnchor = "faults";     // the list of faults

// A fault's entry: "E" and the code for the interpreter's faults, "R" and the number for the
// run-time errors ("E13", "R2").
std::string FaultAnchor(ruscript::ErrorCode code);
std::string FaultAnchor(rtl::RtlError error);
// The trap a warning of the check speaks of.
std::string WarningAnchor(ruscript::WarningKind kind);

// The entry for the token that `text` (CP1251 bytes, as the lexer reads them) has at `index`
// (0-based), or just before it when the cursor stands right after a token: a keyword's or an
// operator's own entry, the entry of a known name (РЕЗУЛЬТАТ), the fault entry of a lexical
// fault, or the entry of its kind. A keyword glued to the letters after it (И of ИНДЕКС, read
// as И НДЕКС), or the letters after it, give the entry on keywords at the start of names.
// Empty between tokens.
std::string AnchorAt(const Document& doc, std::string_view text, size_t index);

} // namespace app::help
