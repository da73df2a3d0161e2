/*
 * Parses the help's marked-up source into a Document of entries, each with a title, keys, a
 * summary and blocks, and answers questions about the result. Parse hands the lines one by one to
 * a Parser, which remembers between them what is still open, and then calls End, which closes the
 * rest and checks the links. Mistakes in the source don't stop the parse: they are gathered in the
 * document's Errors with their line numbers. Inline marks stay in the stored text and are split by
 * Spans, both for checking while parsing and later to get plain text.
 */
#include "app/help/HelpText.h"

#include <algorithm>
#include <set>

namespace app::help {
namespace {

// Opens an example, and closes an example and a form alike.
constexpr std::string_view kFence = "```";
constexpr std::string_view kFormFence = "```форма";
// TrimRight takes the space off an output line with nothing after the arrow, so a bare "->" has to
// be tested for separately.
constexpr std::string_view kOutput = "-> ";

// substr cuts the count to what is there, so a text shorter than the prefix simply compares
// unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Dropping '\r' lets lines that end in CRLF match the marks exactly, since Parse splits at '\n'
// only.
std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text) {
    text = TrimRight(text);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

// Plain ASCII ranges: each byte of a Cyrillic letter in UTF-8 falls outside them. An empty anchor
// is refused as well.
bool IsAnchor(std::string_view anchor) {
    return !anchor.empty() && std::all_of(anchor.begin(), anchor.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

// A line of paragraph text: none of the markup's line marks begins it.
bool IsText(std::string_view line) {
    // The space is part of most marks, so "-5" or "#x" is still text. "->" is not listed, because
    // Line deals with output lines before it asks.
    for (std::string_view mark : {"# ", "## ", "! ", "- ", "|", "%"})
        if (StartsWith(line, mark)) return false;
    return line != kFence && line != kFormFence;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        // Spaces in a row give no empty words: "A  B" gives "A" and "B".
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The cells of "| a | b |".
std::vector<std::string> Cells(std::string_view row) {
    std::vector<std::string> cells;
    row = Trim(row);
    // The row must begin with a bar, which Line has checked before it calls Row; an empty row
    // would break this.
    row.remove_prefix(1);
    // The closing bar would otherwise add an empty cell at the end.
    if (!row.empty() && row.back() == '|') row.remove_suffix(1);
    size_t at = 0;
    // The bound is inclusive so that an empty last cell counts: "| a ||" is cut to " a |" and
    // gives "a" and "".
    while (at <= row.size()) {
        size_t end = row.find('|', at);
        if (end == std::string_view::npos) end = row.size();
        cells.emplace_back(Trim(row.substr(at, end - at)));
        at = end + 1;
    }
    return cells;
}

// Reads the text line by line. The block being written is held by pointer: nothing is added
// to its entry's blocks while it is open, and moving an entry keeps its blocks in place.
class Parser {
public:
    explicit Parser(Document& doc) : doc_(doc) {}

    // Takes one line without its '\n' and its number, counted from 1. The order of the tests
    // matters: an open fence comes before all marks, and lines that carry on a block come before
    // those that end it.
    void Line(std::string_view raw, int number) {
        line_ = number;
        // In a fence, "# x" or "-> y" is code like the rest. Only the right end is trimmed, so
        // indentation stays.
        if (fence_) return CodeLine(TrimRight(raw));
        const std::string_view text = TrimRight(raw);
        // Tested before NoOutputAfter, which lets go of the example the output belongs to. Any
        // other line does that, even a blank one, so output must follow the closing fence
        // directly.
        if (StartsWith(text, kOutput) || text == "->") return OutputLine(text);
        NoOutputAfter();
        // Taken and cleared before any return below, so that only Row can set it again: a blank
        // line or a "%" line between two rows starts a new table.
        const bool continuesTable = rowBefore_;
        rowBefore_ = false;
        if (text.empty()) return EndParagraph();
        // A comment line returns before EndParagraph, so the paragraph or item around it goes on
        // after it.
        if (StartsWith(text, "%")) return;
        // Two leading spaces carry an open item on; without them the line ends the item and may
        // start a paragraph.
        if (StartsWith(text, "  ") && item_) return Continue(Trim(text));
        if (paragraph_ && IsText(text)) return Paragraph(text);
        EndParagraph();
        if (StartsWith(text, "## ")) return Heading(2, text.substr(3));
        if (StartsWith(text, "# ")) return Heading(1, text.substr(2));
        // Past this point there is an entry, so the methods called below use Current() without a
        // test.
        if (!Current()) return Fail("текст до первого заголовка");
        if (text == kFence || text == kFormFence) return OpenFence(text == kFence);
        if (StartsWith(text, "! ")) return Summary(text.substr(2));
        if (StartsWith(text, "- ")) return Item(text.substr(2));
        if (StartsWith(text, "|")) return Row(text, continuesTable);
        Paragraph(text);
    }

    // Must run once, after the last line. The links come last, because closing the final paragraph
    // may still add some.
    void End() {
        if (fence_) Fail("пример не закрыт строкой ```");
        NoOutputAfter();
        EndParagraph();
        CheckLinks();
    }

private:
    // Null before the first heading. The pointer holds only until the next heading is added, as
    // the vector may move its entries.
    Entry* Current() { return doc_.Entries.empty() ? nullptr : &doc_.Entries.back(); }

    // Blames the line in line_, so callers that report on an earlier line set it first. It only
    // records; the parse goes on.
    void Fail(const std::string& what) {
        doc_.Errors.push_back("строка " + std::to_string(line_) + ": " + what);
    }

    // From "Loops {#loops: FOR WHILE}" come the title "Loops", the anchor "loops" and the keys
    // "FOR" and "WHILE". The keys and their colon may be left out.
    void Heading(int level, std::string_view text) {
        Entry entry;
        entry.Level = level;
        entry.SourceLine = line_;
        const size_t open = text.rfind("{#");
        if (open == std::string_view::npos || text.back() != '}') {
            Fail("у заголовка нет якоря {#...}");
        } else {
            // The 3 is the "{#" in front and the "}" behind. With no colon, the substr below takes
            // all of it as the anchor.
            std::string_view inside = text.substr(open + 2, text.size() - open - 3);
            const size_t colon = inside.find(':');
            entry.Anchor = std::string(Trim(inside.substr(0, colon)));
            if (colon != std::string_view::npos) entry.Keys = Words(inside.substr(colon + 1));
            text = Trim(text.substr(0, open));
        }
        entry.Title = std::string(text);
        if (!IsAnchor(entry.Anchor))
            Fail("якорь «" + entry.Anchor + "» не из латинских букв, цифр и -");
        if (!anchors_.insert(entry.Anchor).second) Fail("якорь «" + entry.Anchor + "» уже есть");
        // Keys are unique across the whole document, since ForKey gives only the first entry that
        // has one.
        for (const std::string& key : entry.Keys)
            if (!keys_.insert(key).second) Fail("ключ «" + key + "» уже есть у другого раздела");
        if (level == 2 && doc_.Entries.empty()) Fail("## до первого #");
        CheckInline(entry.Title);
        // Added even after errors, so that the lines below have an entry to go into. No block is
        // open here: Line has run NoOutputAfter and EndParagraph before any heading.
        doc_.Entries.push_back(std::move(entry));
    }

    void Summary(std::string_view text) {
        // The first summary is kept.
        if (!Current()->Summary.empty()) return Fail("второе ! в одном разделе");
        CheckInline(text);
        Current()->Summary = std::string(text);
    }

    void OpenFence(bool example) {
        Block block;
        block.What = example ? Block::Kind::Example : Block::Kind::Form;
        Current()->Blocks.push_back(std::move(block));
        fence_ = &Current()->Blocks.back();
        // Kept because a missing output is noticed only after the example, but reported at the
        // line where it opens.
        fenceLine_ = line_;
    }

    void CodeLine(std::string_view text) {
        if (text == kFence) {
            if (fence_->Text.empty()) Fail("пустой пример");
            if (fence_->What == Block::Kind::Example) {
                // Numbers run from 0 through the whole document, not per entry, so that a Number
                // is an index into Document::Examples(). Forms get none and take no output.
                fence_->Number = examples_++;
                lastExample_ = fence_;
            }
            fence_ = nullptr;
            return;
        }
        // The newline goes between lines, so the text doesn't end in one, and blank lines before
        // the first code vanish: "", "a", "", "b" gives "a\n\nb".
        if (!fence_->Text.empty()) fence_->Text += '\n';
        fence_->Text += text;
    }

    void OutputLine(std::string_view text) {
        // Null after a form, after a blank line and wherever else no example has just been closed.
        if (!lastExample_) return Fail("-> не сразу после примера");
        lastExample_->Output.emplace_back(text.size() > kOutput.size() ? text.substr(kOutput.size())
                                                                       : std::string_view());
    }

    // A line that is not an example's output: the example before it must have shown some.
    void NoOutputAfter() {
        // line_ is lent to the opening fence for the message and then put back.
        if (lastExample_ && lastExample_->Output.empty()) {
            const int at = line_;
            line_ = fenceLine_;
            Fail("у примера нет строк -> с тем, что он показывает");
            line_ = at;
        }
        lastExample_ = nullptr;
    }

    // The inline marks are not checked yet, as the item may go on in the next lines; EndParagraph
    // does it for the whole text.
    void Item(std::string_view text) {
        Current()->Blocks.push_back({Block::Kind::Item, std::string(text), {}, {}, -1});
        item_ = &Current()->Blocks.back();
        blockLine_ = line_;
    }

    void Continue(std::string_view text) { item_->Text += ' ' + std::string(text); }

    void Row(std::string_view text, bool continuesTable) {
        std::vector<std::string> cells = Cells(text);
        for (const std::string& cell : cells)
            CheckInline(cell);
        std::vector<Block>& blocks = Current()->Blocks;
        // When the line before was a row, the entry's last block is that row's table, as nothing
        // can be added in between.
        if (!continuesTable) blocks.push_back({Block::Kind::Table, {}, {}, {}, -1});
        Block& table = blocks.back();
        // The first row sets the width. A row of another width is reported but still added, so
        // code that reads the table can't count on equal rows if there were errors.
        if (!table.Rows.empty() && table.Rows.front().size() != cells.size())
            Fail("в строке таблицы другое число ячеек");
        table.Rows.push_back(std::move(cells));
        rowBefore_ = true;
    }

    void Paragraph(std::string_view text) {
        text = Trim(text);
        if (!paragraph_) {
            Current()->Blocks.push_back({Block::Kind::Paragraph, std::string(text), {}, {}, -1});
            paragraph_ = &Current()->Blocks.back();
            blockLine_ = line_;
        } else {
            paragraph_->Text += ' ' + std::string(text);
        }
    }

    // Checks the joined text, so a mark may open on one line and close on the next; errors and
    // links get the line where the block began. At most one of the two pointers is set, and with
    // neither set this does nothing.
    void EndParagraph() {
        const int at = line_;
        line_ = blockLine_;
        if (paragraph_) CheckInline(paragraph_->Text);
        if (item_) CheckInline(item_->Text);
        line_ = at;
        paragraph_ = item_ = nullptr;
    }

    // Links are only noted here, since their anchor may be defined further down. Code in fences
    // doesn't come through here, so its stars and backticks mean nothing.
    void CheckInline(std::string_view text) {
        std::string error;
        for (const Span& span : Spans(text, &error))
            if (span.What == Span::Kind::Link) links_.push_back({span.Target, line_});
        if (!error.empty()) Fail(error);
    }

    // By now anchors_ holds each heading's anchor. line_ is not restored, which is why this must
    // be the last step.
    void CheckLinks() {
        for (const auto& [target, line] : links_) {
            if (anchors_.count(target)) continue;
            line_ = line;
            Fail("ссылка на несуществующий якорь «" + target + "»");
        }
    }

    Document& doc_;
    int line_ = 0;
    // Set while a fence is open, which makes Line treat all input as code.
    Block* fence_ = nullptr;
    int fenceLine_ = 0;
    Block* lastExample_ = nullptr; // the example just closed: output lines may follow it
    Block* paragraph_ = nullptr;
    Block* item_ = nullptr;
    int blockLine_ = 0;      // where the open paragraph or item began
    bool rowBefore_ = false; // the line before was a table's row
    int examples_ = 0;
    std::set<std::string> anchors_, keys_;
    std::vector<std::pair<std::string, int>> links_;
};

// The marks that enclose their text.
constexpr std::pair<std::string_view, Span::Kind> kEnclosing[] = {{"`", Span::Kind::Code},
                                                                  {"**", Span::Kind::Bold}};

} // namespace

Document Parse(std::string_view source) {
    Document doc;
    Parser parser(doc);
    int number = 0;
    size_t at = 0;
    // A '\n' at the very end gives no extra empty line: "a\n" is one line.
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        if (end == std::string_view::npos) end = source.size();
        parser.Line(source.substr(at, end - at), ++number);
        at = end + 1;
    }
    parser.End();
    return doc;
}

// Scans from left to right without nesting: "a `b*c` [d](#e)" gives plain "a ", code "b*c", plain
// " " and a link "d" with the target "e". The star inside the code is left as it is.
std::vector<Span> Spans(std::string_view text, std::string* error) {
    std::vector<Span> spans;
    // Joins neighbouring plain pieces, so "2 * 3" comes out as one span although the star is
    // handled by itself.
    auto plain = [&](std::string_view piece) {
        if (piece.empty()) return;
        if (!spans.empty() && spans.back().What == Span::Kind::Plain)
            spans.back().Text += piece;
        else
            spans.push_back({Span::Kind::Plain, std::string(piece), {}});
    };
    // Keeps the first error only; error may be null when the caller just wants the spans.
    auto unclosed = [&](std::string_view mark) {
        if (error && error->empty()) *error = "не закрыта разметка " + std::string(mark);
    };
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = text.find_first_of("`*[", at);
        if (next == std::string_view::npos) {
            plain(text.substr(at));
            break;
        }
        plain(text.substr(at, next - at));
        const std::string_view rest = text.substr(next);
        const auto mark = std::find_if(std::begin(kEnclosing), std::end(kEnclosing),
                                       [&](const auto& m) { return StartsWith(rest, m.first); });
        if (mark != std::end(kEnclosing)) {
            const size_t width = mark->first.size();
            const size_t close = rest.find(mark->first, width);
            // A mark that is never closed turns the rest of the text, itself included, into plain
            // text.
            if (close == std::string_view::npos) {
                unclosed(mark->first);
                plain(rest);
                break;
            }
            spans.push_back({mark->second, std::string(rest.substr(width, close - width)), {}});
            at = next + close + width;
        } else if (rest[0] == '[') {
            // A link needs "](#" and a ")" after it; if either is missing, close is npos and the
            // bracket is ordinary text.
            const size_t middle = rest.find("](#");
            const size_t close = middle == std::string_view::npos ? middle : rest.find(')', middle);
            if (close == std::string_view::npos) {
                plain(rest.substr(0, 1)); // a bracket that starts no link
                at = next + 1;
                continue;
            }
            spans.push_back({Span::Kind::Link, std::string(rest.substr(1, middle - 1)),
                             std::string(rest.substr(middle + 3, close - middle - 3))});
            at = next + close + 1;
        } else {
            // Taking the one character moves the scan on; without that it would find the same star
            // forever.
            plain(rest.substr(0, 1)); // a single star
            at = next + 1;
        }
    }
    return spans;
}

// Drops the marks and the link targets and keeps the words shown, so a search sees what the reader
// sees.
std::string PlainInline(std::string_view text) {
    std::string plain;
    for (const Span& span : Spans(text))
        plain += span.Text;
    return plain;
}

// Each piece ends in a newline, so that words of neighbouring cells or blocks don't run together.
// Code and output are added as they stand, without looking for inline marks.
std::string PlainText(const Entry& entry) {
    std::string text = PlainInline(entry.Title) + '\n' + PlainInline(entry.Summary) + '\n';
    for (const Block& block : entry.Blocks) {
        switch (block.What) {
        case Block::Kind::Paragraph:
        case Block::Kind::Item: text += PlainInline(block.Text) + '\n'; break;
        case Block::Kind::Table:
            for (const auto& row : block.Rows)
                for (const std::string& cell : row)
                    text += PlainInline(cell) + '\n';
            break;
        case Block::Kind::Form:
        case Block::Kind::Example:
            text += block.Text + '\n';
            for (const std::string& line : block.Output)
                text += line + '\n';
            break;
        }
    }
    return text;
}

// The pointer leads into Entries and holds while the document lives and its entries don't change.
// Of entries with the same anchor the first is returned.
const Entry* Document::Find(std::string_view anchor) const {
    for (const Entry& entry : Entries)
        if (entry.Anchor == anchor) return &entry;
    return nullptr;
}

// Compares bytes, so case counts: the caller brings the key in UTF-8 and in the case the headings
// use, as AnchorAt does by upper-casing names first.
const Entry* Document::ForKey(std::string_view key) const {
    for (const Entry& entry : Entries)
        if (std::find(entry.Keys.begin(), entry.Keys.end(), key) != entry.Keys.end()) return &entry;
    return nullptr;
}

// In document order, the order in which the parser numbers them. The pointers lead into this
// document, which must outlive them.
std::vector<const Block*> Document::Examples() const {
    std::vector<const Block*> examples;
    for (const Entry& entry : Entries)
        for (const Block& block : entry.Blocks)
            if (block.What == Block::Kind::Example) examples.push_back(&block);
    return examples;
}

} // namespace app::help
