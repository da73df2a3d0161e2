// Texts in XML and HTML: markup characters as entities; a text of a student's is first shown as
// Shown.h shows it, so that no character XML forbids (a control character) and none that
// reorders a line reaches the page.
#pragma once

#include <string>
#include <string_view>

namespace grade {

// &, <, >, " and ' as entities; the text as it is otherwise (it must be shown already).
std::string Escaped(std::string_view shown);
// Any text: shown, then escaped.
std::string Markup(std::string_view text);
// A path as a relative URL: every byte but letters, digits, "-._~/" as %XX.
std::string UrlPath(std::string_view path);

} // namespace grade
