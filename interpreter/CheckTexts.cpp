// What the check's marks and warnings say, and what it found, read back: partners, lines.
#include <algorithm>
#include <cstdlib>

#include "interpreter/Check.h"
#include "interpreter/CheckScan.h"
#include "interpreter/Scan.h"
#include "rtl/CodePage.h"
#include "rtl/RuntimeError.h"

namespace ruscript {
namespace {

// The literals here are UTF-8 while the checked text is CP1251, so each literal is converted
// before the two are joined.
AnsiString Cp(std::string_view utf8) {
    return rtl::Utf8ToCp1251(utf8);
}

// Takes positions counted from 1, End exclusive; start must not exceed end, or the length wraps
// around.
std::string_view Slice(std::string_view text, int32_t start, int32_t end) {
    return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start));
}

// "индекс читается как И НДЕКС: назовите иначе": the name as written, then the tokens the
// lexer reads in it; of a long name, its first characters.
AnsiString Reading(std::string_view text, int32_t start) {
    constexpr int32_t kShown = 40;
    const int32_t end = NameEnd(text, start);
    // A name of 50 characters at 5 has end 55 and shown 45: 40 characters are quoted and "…"
    // follows.
    const int32_t shown = std::min(end, start + kShown);
    const AnsiString more = Cp(shown < end ? "…" : "");
    AnsiString out(Slice(text, start, shown));
    out += more + Cp(" читается как");
    for (int32_t pos = start; pos < shown;) {
        const Scan scan = ScanAt(text, pos);
        out += ' ';
        if (scan.Fault || scan.Token == TokenCode::tkEnd) { // a "_" begins no token
            out += UpperText(Slice(text, pos, shown));
            break;
        }
        // A keyword is shown in the table's spelling, anything else as the text's own characters
        // in capitals.
        out += IsKeyword(scan.Token) ? AnsiString(KeyWords[CodeOf(scan.Token)])
                                     : UpperText(Slice(text, pos, scan.End));
        pos = scan.End;
    }
    return out + more + Cp(": назовите иначе");
}

// The distinct names of a condition, as written, the first few.
AnsiString NamesIn(std::string_view text, int32_t start, int32_t end) {
    constexpr size_t kMost = 5;
    std::vector<AnsiString> seen;
    AnsiString out;
    for (int32_t pos = start; pos < end;) {
        const CheckToken t = TokenAt(text, pos);
        // TokenAt skips comments and may land beyond the condition, so the start is tested before
        // the token is used.
        if (t.Start >= end || t.Code == TokenCode::tkEnd) break;
        pos = t.Resume;
        if (t.Code != TokenCode::tkIdent) continue;
        const std::string_view name = Slice(text, t.Start, t.End);
        // Names are compared in capitals but listed as first written: Сч and later СЧ give one
        // entry, Сч.
        const AnsiString upper = UpperText(name);
        if (std::find(seen.begin(), seen.end(), upper) != seen.end()) continue;
        // Reached only by a sixth distinct name, so a list of exactly five gets no "…".
        if (seen.size() == kMost) return out + Cp(", …");
        seen.push_back(upper);
        if (!out.empty()) out += Cp(", ");
        out.AppendBytes(name);
    }
    return out;
}

} // namespace

AnsiString MarkText(std::string_view text, const CheckMark& mark) {
    // kTooDeep is none of the interpreter's own codes, so it has to be caught before ErrorText is
    // asked.
    AnsiString out = mark.Code == kTooDeep ? rtl::RuntimeErrorText(rtl::RtlError::NestingTooDeep)
                                           : ErrorText(mark.Code);
    if (mark.Reading != 0) out += Cp(" — ") + Reading(text, mark.Reading);
    return out;
}

AnsiString WarningText(std::string_view text, const CheckWarning& warning) {
    switch (warning.Kind) {
    case WarningKind::SplitName: return Reading(text, warning.Start);
    case WarningKind::SecondEquals:
        return Cp("второе «=» сравнивает, а не присваивает: значением будет Истина или Ложь");
    case WarningKind::UnchangingLoop:
        return Cp("условие цикла не изменится: тело цикла не присваивает значения ни одной из "
                  "его переменных (") +
               NamesIn(text, warning.Start, warning.End) + Cp(")");
    case WarningKind::StringWithNumber:
        return Cp("строка сравнивается с числом: строка будет прочитана как число");
    }
    return {};
}

int32_t RunPosition(std::string_view text, const CheckMark& mark) {
    // These two have to be tested first: their marks cover text, and the last line would give
    // their start. TokenAt set their End to the scanner's fault position.
    if (mark.Code == ErrorCode::UnterminatedString || mark.Code == ErrorCode::UnterminatedComment)
        return mark.End;
    // For a place at 5 with blanks up to a token at 7, this gives 7.
    return mark.End == mark.Start ? TokenAt(text, mark.Start).Start : mark.Start;
}

// at_ is the number of characters already passed and does not go back, so a smaller position asked
// for later gets the line already reached. The character at the position is counted too: a
// position on the CR of a line break already belongs to the next line.
int32_t LineCounter::Of(int32_t position) {
    for (; at_ < text_.size() && static_cast<int64_t>(at_) < position; ++at_)
        if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++line_;
    return line_;
}

std::vector<PartnerIndex::Span> PartnerIndex::At(std::string_view text, int32_t position) const {
    constexpr int32_t kLongest = 10; // КОНЕЦЦИКЛА
    for (size_t k = 0; k < blocks_.size(); ++k) {
        const int32_t start = std::abs(blocks_[k]);
        // The distance test spares a scan for keywords too far away to reach the position. End
        // itself is accepted, which covers a position right after the keyword.
        if (start > position || start < position - kLongest || position > ScanAt(text, start).End)
            continue;
        size_t first = k, last = k;
        // A negative entry closes a group, so the walk back stops after the previous group's last
        // and the walk forward stops on this one's own. With 1, 10, -20, 30, -40 and position 30,
        // the group is 30 and 40. Each group must end in a negated entry, or the forward walk
        // leaves the list.
        while (first > 0 && blocks_[first - 1] > 0)
            --first;
        while (blocks_[last] > 0)
            ++last;
        std::vector<Span> group;
        for (size_t m = first; m <= last; ++m) {
            const int32_t member = std::abs(blocks_[m]);
            group.push_back({member, ScanAt(text, member).End});
        }
        return group;
    }
    return ParensAt(text, position);
}

std::vector<PartnerIndex::Span> PartnerIndex::ParensAt(std::string_view text,
                                                       int32_t position) const {
    // Between two adjoining parentheses the one starting at the position wins. Positions begin at
    // 1, so 0 is free to mean none.
    const int32_t at = parens_.Has(position)       ? position
                       : parens_.Has(position - 1) ? position - 1
                                                   : 0;
    if (at == 0) return {};
    // Its partner: the first parenthesis beyond it where those between are balanced.
    const bool opening = text[static_cast<size_t>(at - 1)] == '(';
    int32_t partner = 0;
    int64_t depth = 0;
    // Walks forward from "(" and backward from ")"; After and Before give 0 when no parenthesis is
    // left.
    for (int32_t p = opening ? parens_.After(at) : parens_.Before(at); p != 0;
         p = opening ? parens_.After(p) : parens_.Before(p)) {
        // One of the same kind opens a nested pair, one of the other kind closes it. In "(А(Б))"
        // from 1, the "(" at 3 makes depth 1, the ")" at 5 brings it back to 0, and the one at 6
        // meets 0 and is the partner.
        if ((text[static_cast<size_t>(p - 1)] == '(') == opening) {
            ++depth;
        } else if (depth-- == 0) {
            partner = p;
            break;
        }
    }
    std::vector<Span> group{{at, at + 1}};
    // The partner goes after "(" or before ")", which keeps text order; an unpaired parenthesis is
    // returned alone.
    if (partner != 0) group.insert(opening ? group.end() : group.begin(), {partner, partner + 1});
    return group;
}

} // namespace ruscript
