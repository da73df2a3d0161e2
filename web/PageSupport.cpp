/*
 * Carries text, places and results between the page and the interpreter. ReadProgram turns the
 * editor's text into the interpreter's, or into a refusal when a character cannot be encoded or
 * memory runs out. During a run PageHost forwards messages and step counts, and a nonzero reply
 * from the page sets StopRequested. Afterwards OutcomeObject builds the JSON, and FaultObject adds
 * editor offsets and an explanation from the help. Answer overwrites the one buffer in Out, so an
 * answer must be read before the next is made.
 */
#include "web/PageSupport.h"

#include "app/help/HelpFormat.h"
#include "app/help/HelpLookup.h"
#include "app/help/HelpText.h"
#include "interpreter/Nesting.h"
#include "rtl/CodePage.h"
#include "rtl/LineBreaks.h"
#include "rtl/RuntimeError.h"

namespace web {

std::string_view HelpSource(); // the help's text, embedded by the build (EmbedText.cmake)

std::string& Out() {
    static std::string out;
    return out;
}

const char* Answer(const Json& json) {
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw instead.
    Out() = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return Out().c_str();
}

const char* Refusal(const std::string& text) {
    return Answer({{"refused", text}});
}

std::string Utf8(std::string_view cp1251) {
    return rtl::Cp1251ToUtf8(rtl::AnsiString(cp1251));
}

rtl::AnsiString ProgramText(std::string_view utf8) {
    const rtl::AnsiString cp1251 = rtl::Utf8ToCp1251(utf8);
    return rtl::NormalizeLineBreaks(cp1251.View());
}

ProgramOrRefusal ReadProgram(std::string_view utf8) {
    ProgramOrRefusal read;
    try {
        // A UTF-16 unit takes at most three UTF-8 bytes, so a longer byte count already proves the
        // text too long and spares the conversion.
        if (utf8.size() > kMaxText * 3 || rtl::Utf8ToUtf16(utf8).size() > kMaxText) {
            read.refused = "текст программы слишком длинный";
            return read;
        }
        read.text = ProgramText(utf8);
    } catch (const rtl::EEncodingError& e) {
        read.refused = e.what();
    } catch (const std::bad_alloc&) {
        read.refused = Utf8(rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory).View());
    }
    return read;
}

int32_t EditorOffsets::Of(int32_t position) {
    lines_.Reach(text_, position);
    return position - 1 - (lines_.Of(position) - 1) + (AtCr(position) ? 1 : 0);
}

int32_t EditorOffsets::Line(int32_t position) {
    lines_.Reach(text_, position);
    return lines_.Of(position);
}

// The line of a position on the CR of a CR LF counts that break already (LineIndex), but the
// break is not yet behind it.
bool EditorOffsets::AtCr(int32_t position) const {
    const auto at = static_cast<size_t>(position - 1);
    return at + 1 < text_.size() && text_[at] == '\r' && text_[at + 1] == '\n';
}

std::string Grouped(uint64_t number) {
    std::string digits = std::to_string(number);
    // Going from the right keeps the smaller indexes valid: 1234567 is split at 4, then at 1. The
    // signed index ends the loop at once for three digits or fewer.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), "\u00A0");
    return digits;
}

const app::help::Document& HelpDocument() {
    static const app::help::Document doc = app::help::Parse(HelpSource());
    return doc;
}

// The help is the window's, whose nesting bound the page has not: the sentence of the nesting
// fault names the page's.
std::string Summary(const std::string& anchor) {
    const app::help::Entry* entry = HelpDocument().Find(anchor);
    if (!entry) return {};
    // A copy, since the parsed document is shared by all callers.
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

Json CutText(const rtl::AnsiString& text, size_t longest) {
    // Cutting before the conversion cannot split a character, as each is one byte in CP1251; the
    // length is that of the uncut text.
    return {{"text", Utf8(text.View().substr(0, longest))}, {"length", text.size()}};
}

Json FaultObject(const ruscript::RunFault& fault, EditorOffsets& offsets) {
    // Code takes precedence for the anchor; with neither code set, anchor and explanation stay
    // empty.
    const std::string anchor = fault.Code           ? app::help::FaultAnchor(*fault.Code)
                               : fault.RuntimeError ? app::help::FaultAnchor(*fault.RuntimeError)
                                                    : std::string();
    Json json;
    json["code"] = fault.Code ? Json(static_cast<int>(*fault.Code)) : Json();
    json["runtimeError"] =
        fault.RuntimeError ? Json(static_cast<int>(*fault.RuntimeError)) : Json();
    json["line"] = fault.Line;
    json["text"] = Utf8(fault.Text.View());
    json["from"] = offsets.Of(fault.Position);
    json["to"] = offsets.Of(fault.End);
    json["explanation"] = anchor.empty() ? std::string() : Summary(anchor);
    json["anchor"] = anchor;
    return json;
}

void PageHost::MessageAt(const rtl::AnsiString& text, int32_t position) {
    std::string_view shown = text.View();
    if (longest_ != 0 && shown.size() > longest_) shown = shown.substr(0, longest_);
    const std::string utf8 = Utf8(shown);
    // The UTF-8 bytes live only until this call returns, so the page must copy what it keeps.
    rs_host_message(utf8.data(), static_cast<int>(utf8.size()), offsets_.Line(position),
                    offsets_.Of(position), static_cast<double>(text.size()));
}

std::optional<std::vector<int32_t>> PageHost::Poll(uint64_t steps) {
    Progress(steps);
    return std::nullopt;
}

void PageHost::Progress(uint64_t steps) {
    // The request is only ever set here, so a later zero does not withdraw it.
    if (rs_host_progress(static_cast<double>(steps)) != 0) StopRequested = true;
}

Json OutcomeObject(const ruscript::RunOutcome& outcome, EditorOffsets& offsets, double milliseconds,
                   const char* interruptedBy) {
    Json json;
    json["result"] = outcome.Result ? Value(*outcome.Result) : Json();
    json["fault"] = outcome.Fault ? FaultObject(*outcome.Fault, offsets) : Json();
    json["steps"] = outcome.Steps;
    json["interrupted"] = outcome.Interrupted();
    // The caller may pass a reason even for a run that finished; it is then dropped for null.
    json["interruptedBy"] = outcome.Interrupted() ? Json(interruptedBy) : Json();
    json["timeMs"] = milliseconds;
    return json;
}

} // namespace web
