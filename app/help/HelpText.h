// The language's help as one text in a small markup of our own (UTF-8), read into entries that
// the help pane shows as HTML and the manual page as roff, so that the two say the same.
//
// The markup, line by line:
//   # Title {#anchor}                a section; anchors are ASCII letters, digits and "-"
//   ## Title {#anchor: KEY KEY}      an entry of the section; F1 on a KEY opens it
//   ! One sentence.                  the entry's short explanation (a fault's, shown after it)
//   - text                           a list item; lines indented by two blanks go on with it
//   | cell | cell |                  a table row; the first row of a table is its header
//   ```  ...  ```                    an example: a program that the help runs in its tests,
//   -> line                          followed at once by what its run shows, one line each
//   ```форма  ...  ```               a form of writing, not a program: never run
//   % note                           a note in the source, shown nowhere
//   any other line                   paragraph text, up to a blank line
// Inline, in paragraphs, items, cells and titles: `code`, **bold**, [text](#anchor).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::help {

struct Block {
    enum class Kind { Paragraph, Item, Table, Form, Example };
    Kind What = Kind::Paragraph;
    std::string Text;                           // inline text; for Form and Example the code
    std::vector<std::vector<std::string>> Rows; // Table: its cells, the header first
    std::vector<std::string> Output;            // Example: what its run shows
    int Number = -1;                            // Example: its place among all examples
};

struct Entry {
    int Level = 1; // 1: a section, 2: an entry of the section before it
    std::string Title, Anchor;
    std::vector<std::string> Keys;
    std::string Summary;
    std::vector<Block> Blocks;
    int SourceLine = 0;
};

struct Document {
    std::vector<Entry> Entries;      // in the order of the text
    std::vector<std::string> Errors; // "строка N: what is wrong", empty for a good text

    const Entry* Find(std::string_view anchor) const;
    // The entry that names `key` (a keyword or operator as the lexer gives it, or a name).
    const Entry* ForKey(std::string_view key) const;
    // Every example, by its Number.
    std::vector<const Block*> Examples() const;
};

Document Parse(std::string_view source);

// A piece of inline text: plain, `code`, **bold** or a [link](#anchor).
struct Span {
    enum class Kind { Plain, Code, Bold, Link };
    Kind What = Kind::Plain;
    std::string Text, Target;
};
// Inline text cut into its pieces; a mark left open is said in `error` and taken as plain.
std::vector<Span> Spans(std::string_view text, std::string* error = nullptr);

// An inline text without its marks: what a search looks in.
std::string PlainInline(std::string_view text);
// An entry's title and everything it says, as plain text.
std::string PlainText(const Entry& entry);

} // namespace app::help
