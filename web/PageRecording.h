// The page's recorded run, which the run's worker keeps once the run is over, for the page to
// travel through (web/Travel.cpp) and to read each variable's history and the line counts
// from (web/VariableHistory.cpp): the recording (interpreter/Recording.h) and the editor's
// offsets of its text, the variables' names as the program first writes them, and why the run
// stopped, if it was stopped.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "interpreter/Recording.h"
#include "web/PageSupport.h"

namespace web {

class PageRecording {
public:
    // How a recorded run ended early: "Стоп" in the page, the page's bound of steps, or the
    // recording's memory running out (the run is not worth going on with once nothing of it
    // can be shown).
    enum class Stopped { No, ByUser, ByBound, ByMemory };

    PageRecording(const rtl::AnsiString& text, uint64_t bound);
    PageRecording(const PageRecording&) = delete;
    PageRecording& operator=(const PageRecording&) = delete;

    ruscript::Recording& Recorded() { return recording_; }
    // Another number for each recording the worker makes.
    uint64_t Id() const { return id_; }
    EditorOffsets& Offsets() { return offsets_; }
    uint64_t Bound() const { return bound_; }
    Stopped StoppedBy() const { return stopped_; }
    void SetStopped(Stopped why) { stopped_ = why; }

    // The variable's name as the program first writes it (its table name, else).
    std::string Spelled(const rtl::AnsiString& name);
    // What the timeline says of steps it cannot show one by one, or of the run's early end
    // (empty: nothing to say).
    std::string Note() const;

private:
    ruscript::Recording recording_;
    EditorOffsets offsets_; // of the recording's text
    uint64_t bound_;
    uint64_t id_;
    Stopped stopped_ = Stopped::No;
    // Found when first asked, by the table's name's bytes (emscripten's library has no <=> of
    // strings, which AnsiString's order is made of).
    std::optional<std::map<std::string, std::string>> spellings_;
};

// The latest recorded run of this worker, if any.
PageRecording* CurrentRecording();
void KeepRecording(std::unique_ptr<PageRecording> recording);

// A value as the page shows it: its text cut to `longest` characters, its whole length and its
// kind: {"text", "length", "kind"}.
Json ShownValue(const rtl::Variant& value, size_t longest);

} // namespace web
