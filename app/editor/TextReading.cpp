/*
 * Answers the editor's questions about a program text by stepping through it with ruscript::ScanAt
 * and by reading a finished ruscript::CheckResult. PlaceIn and FoldRegions scan for themselves and
 * carry on past characters that begin no token, so a half-typed text still gets an answer.
 * AssignedNames and NeedsClosing take statements and marks from the result, which has to belong to
 * the same text. Positions start at 1 and a token's End is one past its last byte, so position p
 * is index p - 1.
 */
#include "app/editor/TextReading.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/look/QtText.h"
#include "interpreter/Check.h"
#include "interpreter/CheckScan.h"
#include "interpreter/Scan.h"

namespace app {
namespace {

using ruscript::TokenCode;

// The line of each position asked for, in increasing order, in one pass over the text.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    int Of(int32_t position) {
        const auto upTo = std::min(static_cast<size_t>(std::max(position, 1) - 1), text_.size());
        for (; at_ < upTo; ++at_)
            if (text_[at_] == '\n') ++line_;
        return line_;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
    int line_ = 1;
};

// The + 2 steps over the line feed and turns an index into a position: a line feed at index 2
// gives 4. Without one the result is the position just past the text.
int32_t NextLineStart(std::string_view text, int32_t position) {
    const size_t at = text.find('\n', static_cast<size_t>(std::max(position, 1) - 1));
    return at == std::string_view::npos ? static_cast<int32_t>(text.size()) + 1
                                        : static_cast<int32_t>(at) + 2;
}

// Which lines hold code and which hold comments, as the scan goes.
struct LineKinds {
    std::vector<char> code, comment; // by line, from line 1
    // The index is the line itself, so element 0 stays unused. Each vector grows only to the last
    // line marked in it, which is why Has checks the size first.
    void Mark(std::vector<char>& kind, int from, int to) {
        if (kind.size() < static_cast<size_t>(to) + 1) kind.resize(static_cast<size_t>(to) + 1);
        std::fill(kind.begin() + from, kind.begin() + to + 1, char{1});
    }
    bool Has(const std::vector<char>& kind, int line) const {
        return static_cast<size_t>(line) < kind.size() && kind[static_cast<size_t>(line)];
    }
};

} // namespace

std::string CheckBytes(const QString& text) {
    std::string bytes;
    // The sixteenth on top is a guess at the extra bytes, as each line break takes two.
    bytes.reserve(static_cast<size_t>(text.size()) + static_cast<size_t>(text.size()) / 16);
    for (QChar ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator || ch == QChar('\n')) {
            bytes += "\r\n";
            continue;
        }
        bytes += LexerByte(ch);
    }
    return bytes;
}

QString KeywordText(TokenCode keyword) {
    // The token code is itself the index into kWords, so only codes that have an entry there may
    // be passed.
    return ToQt(rtl::AnsiString(ruscript::kWords[static_cast<size_t>(keyword)].Text));
}

Place PlaceIn(const QString& line, int column, bool insideComment) {
    const std::string bytes = LexerBytes(line);
    const int32_t at = column + 1; // the position of the character after the place
    int32_t pos = 1;
    if (insideComment) {
        const size_t close = bytes.find('}');
        // The brace itself still counts: in "ab} c" it is at index 2, so columns 0 to 2 are in the
        // comment and scanning starts at position 4 for the rest.
        if (close == std::string::npos || at <= static_cast<int32_t>(close) + 1)
            return Place::Comment;
        pos = static_cast<int32_t>(close) + 2;
    }
    for (;;) {
        const ruscript::Scan scan = ruscript::ScanAt(bytes, pos);
        if (scan.Token == TokenCode::tkEnd && !scan.Fault) return Place::Code;
        // The place is in front of this token, and the tokens before it did not claim it.
        if (scan.Start >= at) return Place::Code;
        if (scan.Fault == ruscript::ErrorCode::UnexpectedChar) {
            pos = scan.Start + 1;
            continue;
        }
        if (scan.Fault) // a string or a brace comment open to the line's end
            return scan.Fault == ruscript::ErrorCode::UnterminatedString ? Place::String
                                                                         : Place::Comment;
        // Just after a closed string or brace comment (`at` equals End) the place is outside it. A
        // comment that starts with a slash has no closing mark, so the place at its end is still
        // inside.
        if (at < scan.End || (scan.Token == TokenCode::tkComment &&
                              bytes[static_cast<size_t>(scan.Start - 1)] == '/')) {
            if (scan.Token == TokenCode::tkString) return Place::String;
            if (scan.Token == TokenCode::tkComment) return Place::Comment;
        }
        pos = scan.End;
    }
}

QStringList AssignedNames(std::string_view text, const ruscript::CheckResult& result,
                          int32_t skip) {
    QStringList names;
    std::set<std::string> seen; // by the run's reading of a name
    for (const ruscript::StatementSpan& statement : result.Statements) {
        // Only this one statement is passed over: the same name assigned elsewhere is still
        // listed. Statements start at 1 or later, so the default 0 skips none.
        if (statement.Start == skip) continue;
        const ruscript::CheckToken name = ruscript::TokenAt(text, statement.Start);
        if (name.Code != TokenCode::tkIdent ||
            ruscript::TokenAt(text, name.End).Code != TokenCode::tkEq)
            continue;
        const std::string_view written = text.substr(static_cast<size_t>(name.Start - 1),
                                                     static_cast<size_t>(name.End - name.Start));
        // The upper-case form only decides whether the name is new: ИМЯ and then имя give one
        // entry, spelt ИМЯ.
        if (seen.insert(ruscript::UpperText(written).TakeBytes()).second)
            names.append(ToQt(rtl::AnsiString(written)));
    }
    return names;
}

int32_t NeedsClosing(const ruscript::CheckResult& result, TokenCode head, int32_t headEnd) {
    const auto statement = std::find_if(result.Statements.begin(), result.Statements.end(),
                                        [&](const ruscript::StatementSpan& s) {
                                            return s.HeadEnd == headEnd && s.Start < headEnd;
                                        });
    if (statement == result.Statements.end()) return 0;
    const ruscript::ErrorCode missing = head == TokenCode::tkThen
                                            ? ruscript::ErrorCode::MissingEndIf
                                            : ruscript::ErrorCode::MissingEndLoop;
    // A mark before the head's end may belong to an outer block: when an inner ЕСЛИ takes the
    // outer one's closing keyword, the outer is reported, yet the inner was the one just opened.
    // Blocks left open further down do not count.
    const bool open =
        std::any_of(result.Marks.begin(), result.Marks.end(), [&](const ruscript::CheckMark& m) {
            return m.Code == missing && m.Start < headEnd;
        });
    return open ? statement->Start : 0;
}

std::vector<FoldRegion> FoldRegions(std::string_view text) {
    std::map<int, int> widest; // by head
    auto add = [&](int head, int last) {
        // Drops a branch whose ТОГДА has not come (head 0) and a region that would hide no line,
        // so callers needn't check either.
        if (head < 1 || last <= head) return;
        int& known = widest[head];
        known = std::max(known, last);
    };
    Lines lines(text);
    LineKinds kinds;
    // Two separate stacks, so a loop left open inside an ЕСЛИ does not keep that ЕСЛИ from
    // folding. Blocks still open at the text's end yield no region.
    std::vector<int> branches, loops; // the open blocks' branch heads (0: no ТОГДА yet)
    int lastLine = 1;
    for (int32_t pos = 1;;) {
        const ruscript::Scan scan = ruscript::ScanAt(text, pos);
        // Only an end without a fault stops the walk here; faults are sorted out below, and each
        // of those branches moves `pos` forward or leaves the loop.
        if (scan.Token == TokenCode::tkEnd && !scan.Fault) break;
        const int line = lines.Of(scan.Start);
        if (scan.Fault == ruscript::ErrorCode::UnexpectedChar) {
            kinds.Mark(kinds.code, line, line);
            pos = scan.Start + 1;
            continue;
        }
        if (scan.Fault == ruscript::ErrorCode::UnterminatedComment) {
            lastLine = lines.Of(static_cast<int32_t>(text.size()) + 1);
            kinds.Mark(kinds.comment, line, lastLine);
            break;
        }
        if (scan.Fault) { // a string open to its line's end
            kinds.Mark(kinds.code, line, line);
            pos = NextLineStart(text, scan.Start);
            continue;
        }
        if (scan.Token == TokenCode::tkComment) {
            // End - 1 is the comment's last byte, so a line break right after it is not counted,
            // and the next token's position is never behind the one asked for here.
            kinds.Mark(kinds.comment, line, lines.Of(scan.End - 1));
            pos = scan.End;
            continue;
        }
        kinds.Mark(kinds.code, line, line);
        switch (scan.Token) {
        case TokenCode::tkIf: branches.push_back(0); break;
        case TokenCode::tkThen:
            // Only the first ТОГДА sets the head; a stray second one leaves it alone.
            if (!branches.empty() && branches.back() == 0) branches.back() = line;
            break;
        case TokenCode::tkElse:
            if (branches.empty()) break;
            add(branches.back(), line - 1);
            branches.back() = line;
            break;
        case TokenCode::tkEndIf:
            if (branches.empty()) break;
            add(branches.back(), line - 1);
            branches.pop_back();
            break;
        case TokenCode::tkLoop: loops.push_back(line); break;
        case TokenCode::tkEndLoop:
            if (loops.empty()) break;
            add(loops.back(), line - 1);
            loops.pop_back();
            break;
        default: break;
        }
        pos = scan.End;
    }
    // Runs of two lines or more that hold comments and no code.
    const int end = static_cast<int>(kinds.comment.size());
    // A blank line carries neither mark and so ends a run, unless it lies within a brace comment,
    // whose whole span was marked. A run of one line is refused by `add`.
    for (int line = 1; line < end;) {
        auto onlyComment = [&](int l) {
            return kinds.Has(kinds.comment, l) && !kinds.Has(kinds.code, l);
        };
        if (!onlyComment(line)) {
            ++line;
            continue;
        }
        int last = line;
        while (last + 1 < end && onlyComment(last + 1))
            ++last;
        add(line, last);
        line = last + 1;
    }
    std::vector<FoldRegion> regions;
    regions.reserve(widest.size());
    // The map is ordered by head, which gives the promised order without a sort.
    for (const auto& [head, last] : widest)
        regions.push_back({head, last});
    return regions;
}

} // namespace app
