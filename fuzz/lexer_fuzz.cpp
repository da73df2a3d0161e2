// Arbitrary bytes through the lexer until the end of the text or a fault, checking the scan's
// invariants after every token; and through the check of a text, whose marks, warnings,
// statements and partners must lie in the text, in its order, each mark and warning with a
// text of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "interpreter/Check.h"
#include "interpreter/Errors.h"
#include "interpreter/Lexer.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ruscript::State s;
    s.Source = rtl::AnsiString(std::string_view(reinterpret_cast<const char*>(data), size));
    s.Pos = 1;
    const auto length = static_cast<int32_t>(size);
    try {
        do {
            int32_t before = s.Pos;
            ruscript::NextToken(s);
            Check(s.Pos > before || s.Token == ruscript::TokenCode::tkEnd);
            Check(s.Pos >= 1 && s.Pos <= length + 1);
            Check(s.Token != ruscript::TokenCode::tkComment);
            int32_t start = ruscript::TokenStart(s);
            Check(start >= 1 && start <= length + 1);
            if (s.Token != ruscript::TokenCode::tkIdent && !ruscript::IsKeyword(s.Token))
                Check(s.Source.View().compare(static_cast<size_t>(start - 1), TokenText(s).size(),
                                              TokenText(s)) == 0);
        } while (s.Token != ruscript::TokenCode::tkEnd);
        Check(s.Pos == length + 1 && TokenText(s).empty());
    } catch (const ruscript::EInterpError& e) {
        Check(e.Code == 2 || e.Code == 3 || e.Code == 4);
        Check(e.Position >= 1 && e.Position <= length + 1);
    }
    const ruscript::CheckResult check = ruscript::CheckText(s.Source.View());
    int32_t last = 0;
    for (const ruscript::CheckMark& m : check.Marks) {
        Check(m.Start > last && m.Start <= m.End && m.End <= length + 1);
        const int32_t position = ruscript::RunPosition(s.Source.View(), m);
        Check(position >= 1 && position <= length + 1);
        Check(m.Reading >= 0 && m.Reading <= length);
        Check(!ruscript::MarkText(s.Source.View(), m).empty());
        last = m.Start;
    }
    last = 0;
    for (const ruscript::CheckWarning& w : check.Warnings) {
        Check(w.Start >= last && w.Start < w.End && w.End <= length + 1);
        Check(!ruscript::WarningText(s.Source.View(), w).empty());
        last = w.Start;
    }
    last = 0;
    for (const ruscript::StatementSpan& span : check.Statements) {
        Check(span.Start > last && span.Start < span.HeadEnd && span.HeadEnd <= span.End);
        Check(span.End <= length + 1);
        last = span.Start;
    }
    for (int32_t at = 1; at <= length + 1; at += 1 + length / 64)
        for (const auto& span : check.Partners.At(s.Source.View(), at))
            Check(span.Start >= 1 && span.Start < span.End && span.End <= length + 1);
    return 0;
}
