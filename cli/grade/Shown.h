// Texts as the grader shows them, so that no student's text or file name can act on a terminal,
// a spreadsheet or a page: control characters, the characters that reorder or break lines, and
// bytes that are not UTF-8 become visible escapes, and every report is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace grade {

// For people and for the text formats (lines, CSV, listings, XML, HTML): \e, \n, \r, \t, \xNN
// for other control characters and for bytes that are not UTF-8, \uXXXX for C1 controls and
// the line separators and direction marks (U+2028..U+202E, U+2066..U+2069) and the two
// non-characters that XML refuses (U+FFFE, U+FFFF), and a backslash
// doubled, so that an escape is never mistaken for the text.
std::string Shown(std::string_view bytes);

// For JSON, which holds any character itself: only bytes that are not UTF-8 become \xNN.
std::string ValidUtf8(std::string_view bytes);

// The bytes in lower-case hex.
std::string Hex(std::string_view bytes);

} // namespace grade
