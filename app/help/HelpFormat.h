// The help's text as the help pane shows it (HTML for a QTextBrowser) and as the manual page
// has it (roff, the man macros).
#pragma once

#include <string>

#include "app/help/HelpText.h"

namespace app::help {

// The pane's colours, as HTML writes them ("#rrggbb").
struct HtmlColours {
    std::string Text, Background, CodeBackground, Code, Output, Fault, Link;
};

// Every entry with its anchor (<a name>); each example's code is a link "example:N", N its
// Number, as is the line "Открыть в редакторе" under it.
std::string ToHtml(const Document& doc, const HtmlColours& colours);
inline constexpr std::string_view kExampleScheme = "example";

// The language section of the manual page: ".SH ЯЗЫК", a subsection for each section, its
// entries in bold, examples as unfilled indented text followed by what they show.
std::string ToRoff(const Document& doc);

} // namespace app::help
