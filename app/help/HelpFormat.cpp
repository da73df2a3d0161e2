/*
 * Renders a parsed help document in two forms, an HTML page and a roff section for a manual page.
 * Both walk the entries in document order, writing the heading, the summary if there is one, and
 * then the blocks, with a switch on each block's kind choosing the markup. Running text goes
 * through Spans, which cuts it into plain, code, bold and link pieces. Text is escaped piece by
 * piece before markup is put round it, since escaping finished markup would spoil it. No state is
 * kept between calls.
 */
#include "app/help/HelpFormat.h"

#include <string_view>

namespace app::help {
namespace {

// ---- HTML ----

// Code wraps at the pane's edge: the help is never scrolled sideways.
const std::string kWrapped = " style=\"white-space: pre-wrap\"";

// Goes byte by byte, which leaves UTF-8 whole: no byte of a multi-byte character equals one of
// these ASCII signs. The quote is escaped too, so the result also fits inside an attribute.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string InlineHtml(std::string_view text, const HtmlColours& colours) {
    std::string out;
    for (const Span& span : Spans(text)) {
        switch (span.What) {
        case Span::Kind::Plain: out += Escaped(span.Text); break;
        case Span::Kind::Code:
            out += "<code style=\"color:" + colours.Code + "\">" + Escaped(span.Text) + "</code>";
            break;
        case Span::Kind::Bold: out += "<b>" + Escaped(span.Text) + "</b>"; break;
        case Span::Kind::Link:
            // The target is written just as ToHtml writes an entry's anchor in its <a name>, so
            // the two must stay alike or the link leads nowhere.
            out += "<a href=\"#" + span.Target + "\" style=\"color:" + colours.Link + "\">" +
                   Escaped(span.Text) + "</a>";
            break;
        }
    }
    return out;
}

// size() counts bytes, 13 for this word and its blank in UTF-8. A shorter line is no error: substr
// gives what there is, and the comparison fails.
bool IsFaultLine(std::string_view line) {
    return line.substr(0, std::string_view("Строка ").size()) == "Строка ";
}

// The code's lines and the link below them carry the same address, the example scheme and the
// block's number, by which the receiver of a click can tell which example is meant.
std::string ExampleHtml(const Block& block, const HtmlColours& c) {
    const std::string link = "<a href=\"" + std::string(kExampleScheme) + ":" +
                             std::to_string(block.Number) + "\" style=\"color:" + c.Code +
                             "; text-decoration:none\">";
    std::string code;
    size_t at = 0;
    // Each line gets a link of its own, with the breaks between the links. "<=" keeps a last empty
    // line: for "a\n", of size 2, `at` goes 0, 2, 3, giving "a" and an empty line. An empty text
    // gives one empty line.
    while (at <= block.Text.size()) {
        size_t end = block.Text.find('\n', at);
        if (end == std::string::npos) end = block.Text.size();
        if (at) code += '\n';
        code += link + Escaped(std::string_view(block.Text).substr(at, end - at)) + "</a>";
        at = end + 1;
    }
    std::string output;
    for (const std::string& line : block.Output)
        output += "<span style=\"color:" + (IsFaultLine(line) ? c.Fault : c.Output) + "\">→ " +
                  Escaped(line) + "</span>\n";
    // Leaves breaks between the lines only; pop_back on an empty string is undefined, hence the
    // test.
    if (!output.empty()) output.pop_back();
    return "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"" +
           c.CodeBackground + "\"><tr><td><pre" + kWrapped + ">" + code + "</pre><pre" + kWrapped +
           ">" + output + "</pre><p align=\"right\"><a href=\"" + std::string(kExampleScheme) +
           ":" + std::to_string(block.Number) + "\" style=\"color:" + c.Link +
           "\">Открыть в редакторе</a></p></td></tr></table>\n";
}

std::string TableHtml(const Block& block, const HtmlColours& c) {
    std::string out = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n";
    // Row 0 is the heading row, here and in BlocksRoff.
    for (size_t r = 0; r < block.Rows.size(); ++r) {
        out += "<tr>";
        for (const std::string& cell : block.Rows[r])
            out += (r == 0 ? "<th align=\"left\">" : "<td>") + InlineHtml(cell, c) +
                   (r == 0 ? "</th>" : "</td>");
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

std::string BlocksHtml(const Entry& entry, const HtmlColours& c) {
    std::string out;
    bool inList = false;
    for (const Block& block : entry.Blocks) {
        const bool item = block.What == Block::Kind::Item;
        // The list's tags come from changes between blocks: paragraph, item, item, paragraph opens
        // the list before the first item and closes it before the second paragraph. These tests
        // must come before the switch writes the block.
        if (item && !inList) out += "<ul>\n";
        if (!item && inList) out += "</ul>\n";
        inList = item;
        switch (block.What) {
        case Block::Kind::Paragraph: out += "<p>" + InlineHtml(block.Text, c) + "</p>\n"; break;
        case Block::Kind::Item: out += "<li>" + InlineHtml(block.Text, c) + "</li>\n"; break;
        case Block::Kind::Table: out += TableHtml(block, c); break;
        case Block::Kind::Form:
            out += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" bgcolor=\"" +
                   c.CodeBackground +
                   "\"><tr><td><pre style=\"white-space: pre-wrap; color:" + c.Code + "\">" +
                   Escaped(block.Text) + "</pre></td></tr></table>\n";
            break;
        case Block::Kind::Example: out += ExampleHtml(block, c); break;
        }
    }
    // Closes a list that ends the entry, which no later block has closed.
    if (inList) out += "</ul>\n";
    return out;
}

// ---- roff ----

// Text for a roff line: backslashes and minus signs escaped; a line may not begin with a
// control character.
std::string RoffEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

// Takes text that is already escaped: put through RoffEscaped afterwards, the backslash of "\&"
// would become "\e" and show. "\&" has no width, so a line ".x" prints as written and is not read
// as a request.
std::string RoffLine(std::string text) {
    if (!text.empty() && (text[0] == '.' || text[0] == '\'')) text = "\\&" + text;
    return text + '\n';
}

// A link keeps its text and loses its target, as the roff output writes no anchors to lead to.
std::string InlineRoff(std::string_view text) {
    std::string out;
    for (const Span& span : Spans(text)) {
        if (span.What == Span::Kind::Code || span.What == Span::Kind::Bold)
            out += "\\fB" + RoffEscaped(span.Text) + "\\fR";
        else
            out += RoffEscaped(span.Text);
    }
    return out;
}

// Text whose line breaks must stay: .nf turns filling off and .fi turns it on again, inside an
// indent of 4. Each line goes through RoffLine by itself, since any of them may begin with a
// control character. `prefix` is put in unescaped, so it must be valid roff already, such as "\(rA
// " for an arrow.
std::string Unfilled(std::string_view text, std::string_view prefix = {}) {
    std::string out = ".RS 4\n.nf\n";
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        out += RoffLine(std::string(prefix) + RoffEscaped(text.substr(at, end - at)));
        at = end + 1;
    }
    return out + ".fi\n.RE\n";
}

std::string BlocksRoff(const Entry& entry) {
    std::string out;
    for (const Block& block : entry.Blocks) {
        switch (block.What) {
        case Block::Kind::Paragraph: out += ".PP\n" + RoffLine(InlineRoff(block.Text)); break;
        case Block::Kind::Item: out += ".IP \\(bu 2\n" + RoffLine(InlineRoff(block.Text)); break;
        case Block::Kind::Table:
            // A row becomes a tagged paragraph: the first cell is the tag and the others are
            // joined, so cells a, b, c give the tag "a" and the text "b; c". A row must have at
            // least one cell.
            for (size_t r = 0; r < block.Rows.size(); ++r) {
                const auto& row = block.Rows[r];
                std::string rest;
                for (size_t i = 1; i < row.size(); ++i)
                    rest += (i > 1 ? "; " : "") + InlineRoff(row[i]);
                // .TP takes the next input line as its tag, so the tag must be a single line with
                // the rest on the line after it.
                out += ".TP 16\n" + RoffLine("\\fB" + InlineRoff(row[0]) + "\\fR");
                out += RoffLine(r == 0 ? "\\fB" + rest + "\\fR" : rest);
            }
            break;
        case Block::Kind::Form: out += ".PP\n" + Unfilled(block.Text); break;
        case Block::Kind::Example: {
            // Joined by line breaks so that Unfilled can split it again and put the arrow before
            // each line of output.
            std::string shown;
            for (const std::string& line : block.Output)
                shown += (shown.empty() ? "" : "\n") + line;
            out += ".PP\n" + Unfilled(block.Text) + Unfilled(shown, "\\(rA ");
            break;
        }
        }
    }
    return out;
}

} // namespace

std::string ToHtml(const Document& doc, const HtmlColours& c) {
    std::string out =
        "<html><body style=\"color:" + c.Text + "; background-color:" + c.Background + "\">\n";
    for (const Entry& entry : doc.Entries) {
        // Level 1 gives h2 and any other level h3.
        const char* heading = entry.Level == 1 ? "h2" : "h3";
        out += std::string("<") + heading + "><a name=\"" + entry.Anchor + "\"></a>" +
               InlineHtml(entry.Title, c) + "</" + heading + ">\n";
        if (!entry.Summary.empty()) out += "<p><i>" + InlineHtml(entry.Summary, c) + "</i></p>\n";
        out += BlocksHtml(entry, c);
    }
    return out + "</body></html>\n";
}

std::string ToRoff(const Document& doc) {
    std::string out = ".SH ЯЗЫК\n";
    for (const Entry& entry : doc.Entries) {
        // Level 1 becomes a subsection; deeper entries are bold paragraphs. The .SS title needs no
        // RoffLine, because it follows the request on the same line and so cannot begin one.
        if (entry.Level == 1)
            out += ".SS " + RoffEscaped(PlainInline(entry.Title)) + "\n";
        else
            out += ".PP\n" + RoffLine("\\fB" + RoffEscaped(PlainInline(entry.Title)) + "\\fR");
        if (!entry.Summary.empty()) out += ".PP\n" + RoffLine(InlineRoff(entry.Summary));
        out += BlocksRoff(entry);
    }
    return out;
}

} // namespace app::help
