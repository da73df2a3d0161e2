// The interpreter's C API for the page (web/worker.js, web/check-worker.js) and the node tests:
// check a text, run a text, read and write a file's bytes by the runner's rule, the lexer's
// tokens, the language help and its entry for a word. Results are JSON, made with
// nlohmann-json, in a buffer that stays valid until the next call (PageSupport.h). The
// recorded run and the travel through it are in Travel.cpp.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/help/HelpFormat.h"
#include "app/help/HelpLookup.h"
#include "app/help/HelpText.h"
#include "interpreter/Check.h"
#include "interpreter/Run.h"
#include "interpreter/Scan.h"
#include "rtl/CodePage.h"
#include "rtl/LineBreaks.h"
#include "rtl/NumberText.h"
#include "rtl/TextEncoding.h"
#include "web/PageSupport.h"

using namespace web;

extern "C" {

// {"keywords": [...], "nesting": N, "maxText": N, "nestingText", "interruptedText"}: what the
// page's highlighter and help need, and the texts of the faults that the page itself reports.
EMSCRIPTEN_KEEPALIVE const char* rs_info() {
    Json keywords = Json::array();
    for (std::string_view text : ruscript::KeyWords) // in the lexer's order
        if (!text.empty()) keywords.push_back(Utf8(text));
    return Answer(
        {{"keywords", keywords},
         {"nesting", ruscript::kMaxNesting},
         {"maxText", kMaxText},
         {"nestingText", Utf8(rtl::RuntimeErrorText(rtl::RtlError::NestingTooDeep).View())},
         {"interruptedText", Utf8(rtl::RuntimeErrorText(rtl::RtlError::Interrupted).View())}});
}

// Runs the text: the messages through rs_host_message, progress through rs_host_progress about
// every `pollEvery` steps (0: never); the outcome as ruscript-run --json has it ("result",
// "fault", "steps", "interrupted", "interruptedBy", "timeMs"), the fault with its place and
// its explanation; or {"refused": TEXT} when the text cannot be run.
EMSCRIPTEN_KEEPALIVE const char* rs_run(const char* utf8, double stepLimit, double pollEvery,
                                        double longestMessage) {
    ProgramOrRefusal read = ReadProgram(utf8);
    if (read.refused) return Refusal(*read.refused);
    const std::string kept(read.text.View()); // the run takes the text; the offsets read this copy
    PageHost host(kept, static_cast<size_t>(longestMessage));
    ruscript::RunLimits limits;
    if (stepLimit > 0) limits.StepLimit = static_cast<uint64_t>(stepLimit);
    limits.PollEvery = static_cast<uint64_t>(pollEvery);
    const auto start = std::chrono::steady_clock::now();
    const ruscript::RunOutcome outcome = ruscript::Run(std::move(read.text), host, limits);
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    return Answer(OutcomeObject(outcome, host.Offsets(), ms.count(), "steps"));
}

// The check's marks and warnings in the order of the text: {"marks": [{"kind": "error" or
// "warning", "from", "to", "line", "text", "explanation"}, ...], "statementLines": the lines
// where statements start, in order (where a breakpoint can stand)}, or {"refused": TEXT}.
EMSCRIPTEN_KEEPALIVE const char* rs_check(const char* utf8) {
    try {
        const std::string_view source(utf8);
        if (source.size() > kMaxText * 3) return Refusal("текст программы слишком длинный");
        const rtl::AnsiString text = ProgramText(source);
        const ruscript::CheckResult result = ruscript::CheckText(text.View());
        EditorOffsets offsets(text.View());
        Json marks = Json::array();
        const auto& found = result.Marks;
        const auto& warnings = result.Warnings;
        for (size_t m = 0, w = 0; m < found.size() || w < warnings.size();) {
            const bool mark = w == warnings.size() ||
                              (m < found.size() && LineAnchor(found[m]) <= warnings[w].Start);
            Json item;
            if (mark) {
                const ruscript::CheckMark& f = found[m++];
                const std::string anchor =
                    f.Code == ruscript::kTooDeep
                        ? app::help::FaultAnchor(rtl::RtlError::NestingTooDeep)
                        : app::help::FaultAnchor(f.Code);
                item = {{"kind", "error"},
                        {"from", offsets.Of(f.Start)},
                        {"to", offsets.Of(f.End)},
                        {"line", offsets.Line(LineAnchor(f))},
                        {"text", Utf8(MarkText(text.View(), f).View())},
                        {"explanation", Summary(anchor)}};
            } else {
                const ruscript::CheckWarning& f = warnings[w++];
                item = {{"kind", "warning"},
                        {"from", offsets.Of(f.Start)},
                        {"to", offsets.Of(f.End)},
                        {"line", offsets.Line(f.Start)},
                        {"text", Utf8(WarningText(text.View(), f).View())},
                        {"explanation", Summary(app::help::WarningAnchor(f.Kind))}};
            }
            marks.push_back(std::move(item));
        }
        Json lines = Json::array();
        for (const ruscript::StatementSpan& span : result.Statements) {
            const int32_t line = offsets.Line(span.Start);
            if (lines.empty() || lines.back().get<int32_t>() != line) lines.push_back(line);
        }
        return Answer({{"marks", std::move(marks)}, {"statementLines", std::move(lines)}});
    } catch (const rtl::EEncodingError& e) {
        return Refusal(e.what());
    } catch (const std::bad_alloc&) {
        return Refusal("недостаточно памяти, чтобы проверить программу");
    }
}

// The lexer's tokens of the text, comments included, as [[code, from, to], ...] up to its end
// or its first lexical fault, then [-1, fault code, offset] for that: for the test that the
// page's highlighter reads keywords as the lexer does.
EMSCRIPTEN_KEEPALIVE const char* rs_tokens(const char* utf8) {
    try {
        const rtl::AnsiString text = ProgramText(utf8);
        EditorOffsets offsets(text.View());
        Json tokens = Json::array();
        for (int32_t pos = 1;;) {
            const ruscript::Scan scan = ruscript::ScanAt(text.View(), pos);
            if (scan.Fault) {
                tokens.push_back({-1, static_cast<int>(*scan.Fault), offsets.Of(scan.Start)});
                break;
            }
            if (scan.Token == ruscript::TokenCode::tkEnd) break;
            tokens.push_back(
                {ruscript::CodeOf(scan.Token), offsets.Of(scan.Start), offsets.Of(scan.End)});
            pos = scan.End;
        }
        return Answer(tokens);
    } catch (const rtl::EEncodingError& e) {
        return Refusal(e.what());
    }
}

// A file's bytes by the runner's rule: {"text": the editor's text, "encoding": "cp1251" |
// "utf-8" | "utf-8-bom" | "utf-16le" | "utf-16be", "lineBreak": "\r\n" | "\n" | "\r"}, or
// {"refused": the cause}. A file with a NUL is no program text.
EMSCRIPTEN_KEEPALIVE const char* rs_decode(const char* bytes, int length);

// The editor's text as a file's bytes in `encoding` with `lineBreak`, into the buffer that
// rs_bytes() and rs_bytes_length() give; "" or {"refused": the cause}.
EMSCRIPTEN_KEEPALIVE const char* rs_encode(const char* utf8, const char* encoding,
                                           const char* lineBreak);
EMSCRIPTEN_KEEPALIVE const char* rs_bytes() {
    return Out().data();
}
EMSCRIPTEN_KEEPALIVE int rs_bytes_length() {
    return static_cast<int>(Out().size());
}

// The language help for the page's help pane, made when the site is built (web/help.js):
// {"html": the entries, their colours the page's CSS variables, "contents": [{"title",
// "anchor", "level", "text": all it says, for the search}, ...]}.
EMSCRIPTEN_KEEPALIVE const char* rs_help() {
    const app::help::HtmlColours colours{"var(--text)", "var(--background)", "var(--code-back)",
                                         "var(--code)", "var(--output)",     "var(--fault)",
                                         "var(--link)"};
    Json contents = Json::array();
    for (const app::help::Entry& entry : HelpDocument().Entries)
        contents.push_back({{"title", app::help::PlainInline(entry.Title)},
                            {"anchor", entry.Anchor},
                            {"level", entry.Level},
                            {"text", app::help::PlainText(entry)}});
    return Answer(
        {{"html", app::help::ToHtml(HelpDocument(), colours)}, {"contents", std::move(contents)}});
}

// The help's entry for the word at the editor's `offset` (F1): {"anchor"}, empty between
// words and for a text with a character that has no CP1251 byte.
EMSCRIPTEN_KEEPALIVE const char* rs_help_anchor(const char* utf8, int offset) {
    try {
        const rtl::AnsiString cp1251 = rtl::Utf8ToCp1251(utf8);
        const std::string_view raw = cp1251.View();
        // A CP1251 character is one of the editor's units; each LF before the place becomes
        // CR LF.
        const size_t at = std::min(static_cast<size_t>(std::max(offset, 0)), raw.size());
        const auto breaks = static_cast<size_t>(std::count(raw.begin(), raw.begin() + at, '\n'));
        const rtl::AnsiString text = rtl::NormalizeLineBreaks(raw);
        return Answer({{"anchor", app::help::AnchorAt(HelpDocument(), text.View(), at + breaks)}});
    } catch (const rtl::EEncodingError&) {
        return Answer({{"anchor", ""}});
    }
}

// A real as the language writes it: for the node test of the number text.
EMSCRIPTEN_KEEPALIVE const char* rs_number_text(double value) {
    Out() = rtl::VarToStr(rtl::Variant::Real(value)).View();
    return Out().c_str();
}

} // extern "C"

namespace {

struct EncodingName {
    rtl::TextEncoding encoding;
    const char* key;
};
constexpr EncodingName kEncodings[] = {
    {rtl::TextEncoding::Cp1251, "cp1251"},         {rtl::TextEncoding::Utf8, "utf-8"},
    {rtl::TextEncoding::Utf8WithBom, "utf-8-bom"}, {rtl::TextEncoding::Utf16Le, "utf-16le"},
    {rtl::TextEncoding::Utf16Be, "utf-16be"},
};

const char* KeyOf(rtl::TextEncoding encoding) {
    for (const EncodingName& name : kEncodings)
        if (name.encoding == encoding) return name.key;
    return "cp1251";
}

// The file's first line break (DecodeForEditor gives LF ones), CR LF where it has none.
std::string FirstLineBreak(std::string_view bytes, rtl::TextEncoding encoding) {
    const bool utf16 =
        encoding == rtl::TextEncoding::Utf16Le || encoding == rtl::TextEncoding::Utf16Be;
    const size_t step = utf16 ? 2 : 1, low = encoding == rtl::TextEncoding::Utf16Be ? 1 : 0;
    auto unit = [&](size_t at) {
        const auto byte = static_cast<unsigned char>(bytes[at + low]);
        return utf16 && bytes[at + 1 - low] != 0 ? -1 : int(byte);
    };
    for (size_t at = utf16 ? 2 : 0; at + step <= bytes.size(); at += step) {
        const int ch = unit(at);
        if (ch == '\n') return "\n";
        if (ch != '\r') continue;
        return at + 2 * step <= bytes.size() && unit(at + step) == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* rs_decode(const char* bytes, int length) {
    const std::string_view file(bytes, static_cast<size_t>(length));
    try {
        const rtl::TextEncoding encoding = rtl::DetectEncoding(file);
        const std::u16string raw = rtl::DecodeForEditor(file, encoding);
        if (raw.find(u'\0') != std::u16string::npos)
            return Refusal("это не текст программы: в файле есть нулевые байты");
        if (raw.size() > kMaxText) return Refusal("текст программы слишком длинный");
        const std::string lineBreak = FirstLineBreak(file, encoding);
        return Answer({{"text", rtl::Utf16ToUtf8(raw)},
                       {"encoding", KeyOf(encoding)},
                       {"lineBreak", lineBreak}});
    } catch (const rtl::EEncodingError& e) {
        return Refusal(e.what());
    } catch (const std::bad_alloc&) {
        return Refusal("недостаточно памяти");
    }
}

EMSCRIPTEN_KEEPALIVE const char* rs_encode(const char* utf8, const char* encoding,
                                           const char* lineBreak) {
    rtl::TextEncoding chosen = rtl::TextEncoding::Cp1251;
    for (const EncodingName& name : kEncodings)
        if (std::string_view(encoding) == name.key) chosen = name.encoding;
    try {
        const std::u16string text = rtl::Utf8ToUtf16(utf8);
        const std::u16string breaks = rtl::Utf8ToUtf16(lineBreak);
        Out() = rtl::EncodeFromEditor(text, chosen, breaks);
        return "";
    } catch (const rtl::EEncodingError& e) {
        return Refusal(e.what());
    }
}

} // extern "C"
