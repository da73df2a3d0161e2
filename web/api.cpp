// The interpreter's C API for the page (web/worker.js, web/check-worker.js) and the node tests:
// check a text, run a text, read and write a file's bytes by the runner's rule, the lexer's
// tokens, the language help. Texts come in as the editor holds them (UTF-8, LF line breaks)
// and go to the interpreter as CP1251 with CR LF; places go back as 0-based offsets into the
// editor's text (a CP1251 character is one UTF-16 unit). Results are JSON, made with
// nlohmann-json, in a buffer that stays valid until the next call.
#include <emscripten/emscripten.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "app/HelpFormat.h"
#include "app/HelpLookup.h"
#include "app/HelpText.h"
#include "interpreter/Check.h"
#include "interpreter/Lexer.h"
#include "interpreter/LineIndex.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"
#include "rtl/LineBreaks.h"
#include "rtl/NumberText.h"
#include "rtl/TextEncoding.h"

namespace web {
std::string_view HelpSource(); // the help's text, embedded by the build (EmbedText.cmake)
}

// What the page's script provides (host.js).
extern "C" {
void rs_host_message(const char* utf8, int length, int line, int offset, double fullLength);
void rs_host_progress(double steps);
}

namespace {

using Json = nlohmann::ordered_json;

// The longest text the page takes, in characters: a run holds it several times over (the
// text, the lexer's memo, the check's findings) in a module of at most 2 GB.
constexpr size_t kMaxText = size_t{64} << 20;

std::string& Out() {
    static std::string out;
    return out;
}

const char* Answer(const Json& json) {
    Out() = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return Out().c_str();
}

std::string Utf8(std::string_view cp1251) {
    return rtl::Cp1251ToUtf8(rtl::AnsiString(cp1251));
}

// The editor's text as the interpreter takes it; EEncodingError for a character with no
// CP1251 byte, naming it and its line.
rtl::AnsiString ProgramText(std::string_view utf8) {
    const rtl::AnsiString cp1251 = rtl::Utf8ToCp1251(utf8);
    return rtl::NormalizeLineBreaks(cp1251.View());
}

// The editor's offsets of positions of a CR LF text made from it: each line break before a
// position was one character shorter there.
class EditorOffsets {
public:
    explicit EditorOffsets(std::string_view text) : text_(text) {}
    int32_t Of(int32_t position) {
        lines_.Reach(text_, position);
        return position - 1 - (lines_.Of(position) - 1) + (AtCr(position) ? 1 : 0);
    }
    int32_t Line(int32_t position) {
        lines_.Reach(text_, position);
        return lines_.Of(position);
    }

private:
    // The line of a position on the CR of a CR LF counts that break already (LineIndex), but
    // the break is not yet behind it.
    bool AtCr(int32_t position) const {
        const auto at = static_cast<size_t>(position - 1);
        return at + 1 < text_.size() && text_[at] == '\r' && text_[at + 1] == '\n';
    }
    std::string_view text_;
    ruscript::LineIndex lines_;
};

const app::help::Document& Help() {
    static const app::help::Document doc = app::help::Parse(web::HelpSource());
    return doc;
}

// The window's bound of nesting as its help says it ("50 000"), and the page's own.
std::string Grouped(int32_t number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), "\u00A0");
    return digits;
}

// An entry's one sentence. The help is the window's, whose nesting bound the page has not: the
// sentence of the nesting fault names the page's.
std::string Summary(const std::string& anchor) {
    const app::help::Entry* entry = Help().Find(anchor);
    if (!entry) return {};
    std::string text = entry->Summary;
    if (anchor == app::help::FaultAnchor(rtl::RtlError::NestingTooDeep)) {
        const std::string window = "50 000", page = Grouped(ruscript::kMaxNesting);
        if (const size_t at = text.find(window); at != std::string::npos)
            text.replace(at, window.size(), page);
    }
    return text;
}

Json Value(const rtl::Variant& value) {
    return {{"kind", rtl::KindName(value.Type())}, {"text", Utf8(rtl::VarToStr(value).View())}};
}

// A run's messages go to the page as they come; their lines and the statement's offset with
// them. A message longer than `longest` characters (0: no bound) goes cut, with its length.
class PageHost : public ruscript::RunHost {
public:
    PageHost(std::string_view text, size_t longest) : offsets_(text), longest_(longest) {}
    void Message(const rtl::AnsiString& text) override { MessageAt(text, 1); }
    void MessageAt(const rtl::AnsiString& text, int32_t position) override {
        std::string_view shown = text.View();
        if (longest_ != 0 && shown.size() > longest_) shown = shown.substr(0, longest_);
        const std::string utf8 = Utf8(shown);
        rs_host_message(utf8.data(), static_cast<int>(utf8.size()), offsets_.Line(position),
                        offsets_.Of(position), static_cast<double>(text.size()));
    }
    void Fault(const ruscript::RunFault&) override {}
    std::optional<std::vector<int32_t>> Poll(uint64_t steps) override {
        rs_host_progress(static_cast<double>(steps));
        return std::nullopt;
    }
    EditorOffsets& Offsets() { return offsets_; }

private:
    EditorOffsets offsets_;
    size_t longest_;
};

Json FaultObject(const ruscript::RunFault& fault, EditorOffsets& offsets) {
    Json json;
    json["code"] = fault.Code ? Json(static_cast<int>(*fault.Code)) : Json();
    json["runtimeError"] =
        fault.RuntimeError ? Json(static_cast<int>(*fault.RuntimeError)) : Json();
    json["line"] = fault.Line;
    json["text"] = Utf8(fault.Text.View());
    json["from"] = offsets.Of(fault.Position);
    json["to"] = offsets.Of(fault.End);
    json["explanation"] = fault.Code ? Summary(app::help::FaultAnchor(*fault.Code))
                          : fault.RuntimeError
                              ? Summary(app::help::FaultAnchor(*fault.RuntimeError))
                              : std::string();
    return json;
}

// A refusal before anything runs or is read, in the window's words.
const char* Refusal(const std::string& text) {
    return Answer({{"refused", text}});
}

} // namespace

extern "C" {

// {"keywords": [...], "nesting": N, "maxText": N, "nestingText", "interruptedText"}: what the
// page's highlighter and help need, and the texts of the faults that the page itself reports.
EMSCRIPTEN_KEEPALIVE const char* rs_info() {
    Json keywords = Json::array();
    for (int code = ruscript::CodeOf(ruscript::TokenCode::tkInt);
         code <= ruscript::CodeOf(ruscript::TokenCode::tkSemicolon); ++code)
        keywords.push_back(Utf8(ruscript::KeyWords[static_cast<size_t>(code)]));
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
    rtl::AnsiString text;
    try {
        const std::string_view source(utf8);
        if (source.size() > kMaxText * 3 || rtl::Utf8ToUtf16(source).size() > kMaxText)
            return Refusal("текст программы слишком длинный");
        text = ProgramText(source);
    } catch (const rtl::EEncodingError& e) {
        return Refusal(e.what());
    } catch (const std::bad_alloc&) {
        return Refusal(Utf8(rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory).View()));
    }
    PageHost host(text.View(), static_cast<size_t>(longestMessage));
    const std::string kept(text.View()); // the run takes the text; the offsets read this copy
    host.Offsets() = EditorOffsets(kept);
    ruscript::RunLimits limits;
    if (stepLimit > 0) limits.StepLimit = static_cast<uint64_t>(stepLimit);
    limits.PollEvery = static_cast<uint64_t>(pollEvery);
    const auto start = std::chrono::steady_clock::now();
    const ruscript::RunOutcome outcome = ruscript::Run(std::move(text), host, limits);
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    Json json;
    json["result"] = outcome.Result ? Value(*outcome.Result) : Json();
    json["fault"] = outcome.Fault ? FaultObject(*outcome.Fault, host.Offsets()) : Json();
    json["steps"] = outcome.Steps;
    json["interrupted"] = outcome.Interrupted();
    json["interruptedBy"] = outcome.Interrupted() ? Json("steps") : Json();
    json["timeMs"] = ms.count();
    return Answer(json);
}

// The check's marks and warnings in the order of the text: {"marks": [{"kind": "error" or
// "warning", "from", "to", "line", "text", "explanation"}, ...]}, or {"refused": TEXT}.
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
        return Answer({{"marks", std::move(marks)}});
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

// The language help as HTML, its colours the page's CSS variables.
EMSCRIPTEN_KEEPALIVE const char* rs_help() {
    const app::help::HtmlColours colours{"var(--text)", "var(--background)", "var(--code-back)",
                                         "var(--code)", "var(--output)",     "var(--fault)",
                                         "var(--link)"};
    Out() = app::help::ToHtml(Help(), colours);
    return Out().c_str();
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
