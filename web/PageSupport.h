// What the page's C API (web/api.cpp, web/Travel.cpp) shares: answers as JSON in one buffer,
// the editor's text as the interpreter takes it, the editor's offsets of the interpreter's
// positions, a run's host that hands its messages to the page, and the faults as the page
// shows them. Texts come in as the editor holds them (UTF-8, LF line breaks) and go to the
// interpreter as CP1251 with CR LF; places go back as 0-based offsets into the editor's text
// (a CP1251 character is one UTF-16 unit).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/help/HelpText.h"
#include "interpreter/Host.h"
#include "interpreter/LineIndex.h"
#include "interpreter/Run.h"
#include "rtl/AnsiString.h"
#include "rtl/Variant.h"

// What the page's script provides (host.js).
extern "C" {
void rs_host_message(const char* utf8, int length, int line, int offset, double fullLength);
// The run's steps so far; nonzero when the page has asked the run to stop.
int rs_host_progress(double steps);
}

namespace web {

using Json = nlohmann::ordered_json;

// The longest text the page takes, in characters: a run holds it several times over (the
// text, the lexer's memo, the check's findings) in a module of at most 2 GB.
constexpr size_t kMaxText = size_t{64} << 20;

// The buffer of the latest answer, valid until the next call.
std::string& Out();
const char* Answer(const Json& json);
// A refusal before anything runs or is read, in the window's words: {"refused": TEXT}.
const char* Refusal(const std::string& text);

std::string Utf8(std::string_view cp1251);

// The editor's text as the interpreter takes it; EEncodingError for a character with no
// CP1251 byte, naming it and its line.
rtl::AnsiString ProgramText(std::string_view utf8);

// The editor's text as the interpreter takes it, or why it cannot be run (too long, a
// character with no CP1251 byte, no memory).
struct ProgramOrRefusal {
    rtl::AnsiString text;
    std::optional<std::string> refused;
};
ProgramOrRefusal ReadProgram(std::string_view utf8);

// The editor's offsets of positions of a CR LF text made from it: each line break before a
// position was one character shorter there.
class EditorOffsets {
public:
    explicit EditorOffsets(std::string_view text) : text_(text) {}
    int32_t Of(int32_t position);
    int32_t Line(int32_t position);

private:
    bool AtCr(int32_t position) const;
    std::string_view text_;
    ruscript::LineIndex lines_;
};

// A number with its thousands apart, as Russian writes it: "1 024" (no-break spaces).
std::string Grouped(uint64_t number);

// The language help (app/help/language.txt, built into the module).
const app::help::Document& HelpDocument();

// A help entry's one sentence, with the page's nesting bound where the window's stands.
std::string Summary(const std::string& anchor);

// {"kind": "integer" ..., "text"}.
Json Value(const rtl::Variant& value);
// A value's text cut to `longest` characters, with its whole length: {"text", "length"}.
Json CutText(const rtl::AnsiString& text, size_t longest);

// The fault with its place, its help entry and its one sentence.
Json FaultObject(const ruscript::RunFault& fault, EditorOffsets& offsets);

// A run's messages go to the page as they come; their lines and the statement's offset with
// them. A message longer than `longest` characters (0: no bound) goes cut, with its length.
// The page's progress is told the run's steps, and may ask the run to stop.
class PageHost : public ruscript::RunHost {
public:
    PageHost(std::string_view text, size_t longest) : offsets_(text), longest_(longest) {}
    void Message(const rtl::AnsiString& text) override { MessageAt(text, 1); }
    void MessageAt(const rtl::AnsiString& text, int32_t position) override;
    void Fault(const ruscript::RunFault&) override {}
    std::optional<std::vector<int32_t>> Poll(uint64_t steps) override;
    EditorOffsets& Offsets() { return offsets_; }

protected:
    // Tells the page of `steps` and stops the run if the page asks.
    void Progress(uint64_t steps);

private:
    EditorOffsets offsets_;
    size_t longest_;
};

// The outcome as ruscript-run --json has it ("result", "fault", "steps", "interrupted",
// "interruptedBy", "timeMs"); `interruptedBy` says what stopped an interrupted run.
Json OutcomeObject(const ruscript::RunOutcome& outcome, EditorOffsets& offsets, double milliseconds,
                   const char* interruptedBy);

} // namespace web
