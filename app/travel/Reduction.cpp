#include "app/travel/Reduction.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "app/look/QtText.h"
#include "app/look/RunTexts.h"

namespace app {
namespace {

using Value = ruscript::Recording::ProducedValue;

// Appends the program's text [from, to), each run of blanks as one space.
void AppendText(QString& out, std::string_view program, int32_t from, int32_t to) {
    for (int32_t at = from; at < to; ++at) {
        const char ch = program[static_cast<size_t>(at - 1)];
        const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
        if (!blank) {
            out += ToQt(rtl::AnsiString(std::string_view(&ch, 1)));
        } else if (!out.endsWith(u' ')) {
            out += u' ';
        }
    }
}

} // namespace

Reduced Reduce(std::string_view program, const ruscript::Recording::StatementValues& values,
               size_t computed) {
    computed = std::min(computed, values.Values.size());
    // The values shown, by where they start: the latest first, each kept unless a later one
    // holds it. Those kept lie apart, so the one before a start is the only one to ask.
    std::map<int32_t, const Value*> shown;
    for (size_t i = computed; i-- > 0;) {
        const Value& value = values.Values[i];
        auto after = shown.upper_bound(value.Start);
        if (after != shown.begin() && std::prev(after)->second->End >= value.End) continue;
        shown.emplace(value.Start, &value);
    }
    const Value* next = computed < values.Values.size() ? &values.Values[computed] : nullptr;
    const int32_t end = std::min(values.End, static_cast<int32_t>(program.size()) + 1);
    Reduced out;
    int32_t at = values.Start;
    auto mark = [&](int32_t position) {
        if (!next) return;
        if (position == next->Start) out.underlineStart = static_cast<int>(out.text.size());
        if (position == next->End) out.underlineEnd = static_cast<int>(out.text.size());
    };
    auto full = [&] { return out.text.size() > kLongestReduced; };
    for (const auto& [start, value] : shown) {
        if (full()) break;
        if (start < at || value->End > end) continue; // none such: a guard
        for (; at < start && !full(); ++at) {
            mark(at);
            AppendText(out.text, program, at, at + 1);
        }
        mark(at);
        out.text += PauseValueText(value->Value, kLongestReducedValue);
        at = value->End;
    }
    for (; at < end && !full(); ++at) {
        mark(at);
        AppendText(out.text, program, at, at + 1);
    }
    mark(at);
    // The underline's end before blanks that closed it; none that is not whole.
    while (out.text.endsWith(u' '))
        out.text.chop(1);
    if (out.underlineStart >= 0 && out.underlineEnd < 0 && full())
        out.underlineEnd = static_cast<int>(out.text.size()); // it goes on past the cut
    if (out.underlineStart < 0 || out.underlineEnd <= out.underlineStart)
        out.underlineStart = out.underlineEnd = -1;
    out.underlineEnd = std::min(out.underlineEnd, static_cast<int>(out.text.size()));
    if (out.text.size() > kLongestReduced) {
        out.text = out.text.left(kLongestReduced) + u'…';
        if (out.underlineStart >= kLongestReduced) out.underlineStart = out.underlineEnd = -1;
        out.underlineEnd = std::min(out.underlineEnd, kLongestReduced);
    }
    return out;
}

} // namespace app
