/*
 * Turns the scanner's output into the check's tokens and pairs the block keywords of a text. The
 * Blocks constructor walks the text once with TokenAt, going from each token's Resume to the next
 * until tkEnd, and fills the sorted lists that the lookups then search by halves. Positions count
 * from 1, so a position less one is an index into the text. The marks it appends are the lexical
 * faults in text order, followed by the unclosed blocks, so the list as a whole is not yet in text
 * order.
 */
#include "interpreter/CheckScan.h"

#include <algorithm>

#include "interpreter/Scan.h"

namespace ruscript {
namespace {

// The first character of the line after `position`, or one past the text at the last line.
int32_t NextLineStart(std::string_view text, int32_t position) {
    // In "A", CR, LF, "B", position 1 finds the LF at index 2 and gives 4, the place of "B". A
    // position on the LF itself also gives the line after it.
    const size_t at = text.find('\n', static_cast<size_t>(position - 1));
    return at == std::string_view::npos ? static_cast<int32_t>(text.size()) + 1
                                        : static_cast<int32_t>(at) + 2;
}

} // namespace

CheckToken TokenAt(std::string_view text, int32_t pos) {
    for (;;) {
        const Scan scan = ScanAt(text, pos);
        CheckToken token;
        token.Start = scan.Start;
        if (scan.Fault) {
            token.Code = kBarrier;
            token.Fault = *scan.Fault;
            token.FaultPos = scan.FaultPos;
            // An unexpected character is marked alone; the other faults reach to where the scanner
            // gave up.
            token.End = token.Fault == ErrorCode::UnexpectedChar ? scan.Start + 1 : scan.FaultPos;
            // After an unclosed comment the next scan starts one past the text, which ends the
            // walk. NextLineStart gives a place beyond End, so the walk moves forward after a
            // fault too.
            token.Resume = token.Fault == ErrorCode::UnterminatedComment
                               ? static_cast<int32_t>(text.size()) + 1
                               : NextLineStart(text, token.End);
            return token;
        }
        // Comments must be skipped here, since a token that leaves with this code is taken for a
        // barrier.
        if (scan.Token == TokenCode::tkComment) {
            pos = scan.End;
            continue;
        }
        token.Code = scan.Token;
        token.End = token.Resume = scan.End;
        return token;
    }
}

bool IsSplitName(std::string_view text, const CheckToken& token) {
    if (!IsWordKeyword(token.Code)) return false;
    const auto end = static_cast<size_t>(token.End);
    const auto start = static_cast<size_t>(token.Start);
    // With End one past the token, index end - 1 is the character right after it and start - 2 the
    // one before. For ИМЯ at 1, И ends at 2 and text[1] is М. A keyword with a name character
    // before it does not begin the name, so it does not count.
    return end <= text.size() && IsNameChar(text[end - 1]) &&
           (start == 1 || !IsNameChar(text[start - 2]));
}

int32_t NameEnd(std::string_view text, int32_t start) {
    auto at = static_cast<size_t>(start - 1);
    while (at < text.size() && IsNameChar(text[at]))
        ++at;
    return static_cast<int32_t>(at) + 1;
}

Blocks::Blocks(std::string_view text, std::deque<CheckMark>& marks)
    : parens_(text.size()), keywords_(text.size()) {
    // The two stacks are independent: a КОНЕЦЕСЛИ closes the latest open ЕСЛИ even when a ЦИКЛ
    // opened after it is still open.
    std::vector<int32_t> ifs, loops; // open, by their starts
    for (int32_t pos = 1;;) {
        const CheckToken t = TokenAt(text, pos);
        switch (t.Code) {
        case kBarrier: marks.push_back({t.Fault, t.Start, t.End, 0}); break;
        case TokenCode::tkIf: ifs.push_back(t.Start); break;
        case TokenCode::tkElse:
            // An ИНАЧЕ belongs to the innermost open ЕСЛИ, which may collect several; with none
            // open it is dropped.
            if (!ifs.empty()) elses_.push_back({ifs.back(), t.Start});
            break;
        case TokenCode::tkEndIf:
            if (ifs.empty()) break;
            ifs_.push_back({ifs.back(), t.Start});
            ifs.pop_back();
            break;
        case TokenCode::tkLoop: loops.push_back(t.Start); break;
        case TokenCode::tkEndLoop:
            if (loops.empty()) {
                unpairedEndLoops_.push_back(t.Start);
                break;
            }
            loops_.push_back({loops.back(), t.Start});
            loops.pop_back();
            break;
        case TokenCode::tkLParen:
        case TokenCode::tkRParen: parens_.Add(t.Start); break;
        default: break;
        }
        if (IsBlockKeyword(t.Code)) keywords_.Add(t.Start);
        // Tested outside the switch, where a break leaves the loop and not just the switch.
        if (t.Code == TokenCode::tkEnd) break;
        pos = t.Resume;
    }
    // Pairs are stored as they close, inner before outer: ЕСЛИ at 1 and 10 closed at 30 and 20
    // give {10, 20}, {1, 30}. The searches need them by key; the value breaks ties, so the ИНАЧЕ
    // of one ЕСЛИ stay in text order.
    auto byKey = [](const Pair& a, const Pair& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Value < b.Value;
    };
    std::sort(ifs_.begin(), ifs_.end(), byKey);
    std::sort(elses_.begin(), elses_.end(), byKey);
    std::sort(loops_.begin(), loops_.end(), byKey);
    // The blocks never closed, in the order of the text (each stack holds its own in order).
    unclosed_.resize(ifs.size() + loops.size());
    std::merge(ifs.begin(), ifs.end(), loops.begin(), loops.end(), unclosed_.begin());
    for (int32_t start : unclosed_) {
        // Only starts were kept, so the keyword is read again for its kind and its end.
        const CheckToken keyword = TokenAt(text, start);
        const bool isIf = keyword.Code == TokenCode::tkIf;
        marks.push_back({isIf ? ErrorCode::MissingEndIf : ErrorCode::MissingEndLoop, start,
                         keyword.End, IsSplitName(text, keyword) ? start : 0});
    }
}

// An opener is popped when paired, so a key occurs at most once in ifs_ and loops_; elses_ can
// repeat keys and has its own lookup.
int32_t Blocks::Find(const std::vector<Pair>& pairs, int32_t key) {
    auto found = std::lower_bound(pairs.begin(), pairs.end(), key,
                                  [](const Pair& p, int32_t k) { return p.Key < k; });
    return found != pairs.end() && found->Key == key ? found->Value : kNone;
}

// The span points into elses_ and holds only as long as this object; it is empty for an ЕСЛИ
// without ИНАЧЕ.
std::span<const Blocks::Pair> Blocks::ElsesOf(int32_t start) const {
    auto first = std::lower_bound(elses_.begin(), elses_.end(), start,
                                  [](const Pair& p, int32_t k) { return p.Key < k; });
    auto last = std::upper_bound(first, elses_.end(), start,
                                 [](int32_t k, const Pair& p) { return k < p.Key; });
    return {elses_.data() + (first - elses_.begin()), static_cast<size_t>(last - first)};
}

int32_t Blocks::UnpairedEndLoopFrom(int32_t pos) const {
    auto found = std::lower_bound(unpairedEndLoops_.begin(), unpairedEndLoops_.end(), pos);
    return found == unpairedEndLoops_.end() ? kNone : *found;
}

bool Blocks::Unclosed(int32_t start) const {
    return std::binary_search(unclosed_.begin(), unclosed_.end(), start);
}

} // namespace ruscript
