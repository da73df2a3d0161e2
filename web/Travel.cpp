// A recorded run in the page's worker, and the travel through it. The worker cannot pause in
// the middle of a run (it cannot be told anything while it runs), but a program reads no
// input, so its run is recorded whole (to its end, a fault, "Стоп" or the page's bound of
// steps) and then walked as the window walks its recording: each place is found by the
// recording's own commands and shown as a pause there shows it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "interpreter/Identifiers.h"
#include "interpreter/Run.h"
#include "web/PageRecording.h"

using namespace web;

namespace web {

PageRecording::PageRecording(const rtl::AnsiString& text, uint64_t bound)
    : recording_(text), offsets_(recording_.Text().View()), bound_(bound) {
    static uint64_t made = 0;
    id_ = ++made;
}

// Each identifier of the text by its upper-case name, as it is first written.
std::string PageRecording::Spelled(const rtl::AnsiString& name) {
    if (!spellings_) {
        spellings_.emplace();
        ruscript::EachIdentifier(recording_.Text().View(), [&](std::string_view written) {
            spellings_->try_emplace(std::string(ruscript::UpperText(written).View()),
                                    Utf8(written));
        });
    }
    const auto found = spellings_->find(std::string(name.View()));
    return found == spellings_->end() ? Utf8(name.View()) : found->second;
}

std::string PageRecording::Note() const {
    std::string note;
    const auto add = [&note](const std::string& text) { note += (note.empty() ? "" : " ") + text; };
    if (const uint64_t fine = recording_.FirstFineStep(); fine > 1)
        add("Шаги 1–" + Grouped(fine - 1) + " доступны только через каждые " +
            Grouped(recording_.CoarseEvery()) + " шагов: запись ограничена " +
            std::to_string(ruscript::Recording::kBudgetBytes >> 20) + " МБ.");
    if (const uint64_t cut = recording_.CutAt())
        add("Запись прервана на шаге " + Grouped(cut) +
            ": не хватило памяти; выполнение остановлено.");
    if (stopped_ == Stopped::ByBound)
        add("Записано " + Grouped(bound_) +
            " шагов — больше страница не записывает: выполнение остановлено.");
    return note;
}

namespace {

std::unique_ptr<PageRecording>& Kept() {
    static std::unique_ptr<PageRecording> kept;
    return kept;
}

} // namespace

PageRecording* CurrentRecording() {
    return Kept().get();
}

void KeepRecording(std::unique_ptr<PageRecording> recording) {
    Kept() = std::move(recording);
}

Json ShownValue(const rtl::Variant& value, size_t longest) {
    Json shown = CutText(rtl::VarToStr(value), longest);
    shown["kind"] = rtl::KindName(value.Type());
    return shown;
}

} // namespace web

namespace {

// A variable's value in the variables panel, and a value under the editor, at most.
constexpr size_t kLongestVariable = 1000;
constexpr size_t kLongestShown = 200;

// The recorded run's host: the progress it tells the page is the recording's steps, a stop
// that the page asks for is told apart from the bound's, and a recording that could not get
// its memory ends the run (nothing after it could be shown).
class TravelHost : public PageHost {
public:
    TravelHost(PageRecording& page, size_t longest)
        : PageHost(page.Recorded().Text().View(), longest), page_(page) {}

    std::optional<std::vector<int32_t>> Poll(uint64_t) override {
        const ruscript::Recording& recording = page_.Recorded();
        Progress(recording.StepCount());
        if (StopRequested && page_.StoppedBy() == PageRecording::Stopped::No)
            page_.SetStopped(PageRecording::Stopped::ByUser);
        if (recording.CutAt() && !StopRequested) {
            page_.SetStopped(PageRecording::Stopped::ByMemory);
            StopRequested = true;
        }
        return std::nullopt;
    }

private:
    PageRecording& page_;
};

const char* InterruptedBy(PageRecording::Stopped why) {
    switch (why) {
    case PageRecording::Stopped::ByBound: return "steps";
    case PageRecording::Stopped::ByMemory: return "memory";
    default: return "stop";
    }
}

Json RecordingInfo(PageRecording& page) {
    const ruscript::Recording& recording = page.Recorded();
    return {{"steps", recording.StepCount()},
            {"bound", page.Bound()},
            {"messages", recording.MessageCount()},
            {"faultStep", recording.FaultStep()},
            {"note", page.Note()}};
}

// A place as the page shows it: the span a pause there marks, its value, the variables with
// the one the step before changed, the messages shown before it.
Json ViewOf(PageRecording& page, ruscript::RunPlace place) {
    ruscript::Recording& recording = page.Recorded();
    const ruscript::StepView view = recording.At(place);
    EditorOffsets& offsets = page.Offsets();
    Json vars = Json::array();
    for (const ruscript::TVar& var : view.Vars) {
        Json row = ShownValue(var.Value, kLongestVariable);
        row["key"] = Utf8(var.Name.View());
        row["name"] = page.Spelled(var.Name);
        vars.push_back(std::move(row));
    }
    const bool marked = view.Start > 0;
    return {{"step", view.Place.Step},
            {"value", view.Place.Value},
            {"steps", recording.StepCount()},
            {"kind", view.What == ruscript::PausePoint::Kind::Value ? "value" : "statement"},
            {"from", marked ? Json(offsets.Of(view.Start)) : Json()},
            {"to", marked ? Json(offsets.Of(view.End)) : Json()},
            {"line", view.Line},
            {"shown", view.Value ? ShownValue(*view.Value, kLongestShown) : Json()},
            {"vars", std::move(vars)},
            {"changed", view.Changed},
            {"messages", view.MessagesSoFar},
            {"atEnd", view.AtEnd},
            {"atFault", view.AtFault}};
}

// Where a command goes from `place`; none when it goes nowhere (a message not recorded).
std::optional<ruscript::RunPlace> Travel(const ruscript::Recording& recording,
                                         const std::string& command, ruscript::RunPlace place,
                                         const std::vector<int32_t>& breakpoints, uint64_t index) {
    using ruscript::StepCommand;
    const auto forward = [&](StepCommand step) { return recording.Next(place, step, breakpoints); };
    const auto orStay = [&](std::optional<ruscript::RunPlace> to) { return to ? *to : place; };
    if (command == "show") return place;
    if (command == "statement") return forward(StepCommand::NextStatement);
    if (command == "value") return forward(StepCommand::NextOperation);
    if (command == "over") return forward(StepCommand::StepOver);
    if (command == "continue") return forward(StepCommand::Continue);
    if (command == "back") return orStay(recording.PreviousStatement(place));
    if (command == "backValue") return orStay(recording.PreviousValue(place));
    if (command == "backContinue") return recording.PreviousBreakpoint(place, breakpoints);
    if (command == "start") return ruscript::RunPlace{1, 0};
    if (command == "end") return ruscript::RunPlace{recording.EndStep(), 0};
    // The first place on a breakpoint: the first step itself when its line has one.
    if (command == "firstBreakpoint") {
        const ruscript::RunPlace first{1, 0};
        const int32_t line = recording.At(first).Line;
        if (std::find(breakpoints.begin(), breakpoints.end(), line) != breakpoints.end())
            return first;
        return recording.Next(first, StepCommand::Continue, breakpoints);
    }
    if (command == "message") {
        if (const uint64_t step = recording.MessageStep(index)) return ruscript::RunPlace{step, 0};
        return std::nullopt;
    }
    if (command == "fault" && recording.FaultStep())
        return ruscript::RunPlace{recording.FaultStep(), 0};
    return std::nullopt;
}

} // namespace

extern "C" {

// Runs the text recorded, up to `bound` steps on its timeline (a run's steps: statements, and a
// loop's condition each time it is read again; the last is the run's end, where the step past
// the bound stops it), with its messages and progress as rs_run has them;
// the recording is kept for rs_travel. The outcome as rs_run's, with "recording": {"steps",
// "bound", "messages", "faultStep", "note"}; or {"refused": TEXT}.
EMSCRIPTEN_KEEPALIVE const char* rs_record(const char* utf8, double bound, double pollEvery,
                                           double longestMessage) {
    KeepRecording(nullptr); // the one before goes first: its memory is this one's
    ProgramOrRefusal read = ReadProgram(utf8);
    if (read.refused) return Refusal(*read.refused);
    auto page =
        std::make_unique<PageRecording>(read.text, static_cast<uint64_t>(std::max(bound, 2.0)));
    TravelHost host(*page, static_cast<size_t>(longestMessage));
    ruscript::RunLimits limits;
    limits.StepLimit = page->Bound() - 1;
    limits.PollEvery = static_cast<uint64_t>(pollEvery);
    limits.Record = &page->Recorded();
    const auto start = std::chrono::steady_clock::now();
    const ruscript::RunOutcome outcome = ruscript::Run(std::move(read.text), host, limits);
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    if (outcome.Interrupted() && page->StoppedBy() == PageRecording::Stopped::No)
        page->SetStopped(host.StopRequested ? PageRecording::Stopped::ByUser
                                            : PageRecording::Stopped::ByBound);
    Json json =
        OutcomeObject(outcome, page->Offsets(), ms.count(), InterruptedBy(page->StoppedBy()));
    json["recording"] = RecordingInfo(*page);
    KeepRecording(std::move(page));
    return Answer(json);
}

// A command of the travel through the kept recording from the place (`step`, `value`), with the
// `breakpoints` (line numbers, apart by commas). Commands: "show" the place itself; forward as
// a paused run goes: "statement", "value", "over", "continue"; back: "back", "backValue",
// "backContinue"; "start", "end", "firstBreakpoint"; "message" (the step of the message
// number `index`, 0 the first), "fault". The answer is the place reached as ViewOf shows it,
// {"none": true} when the command goes nowhere, or {"refused": "no recording"}.
EMSCRIPTEN_KEEPALIVE const char* rs_travel(const char* command, double step, double value,
                                           const char* breakpoints, double index) {
    PageRecording* page = CurrentRecording();
    if (!page || page->Recorded().StepCount() == 0) return Refusal("no recording");
    try {
        std::vector<int32_t> lines;
        for (const char* at = breakpoints; *at;) {
            char* end = nullptr;
            lines.push_back(static_cast<int32_t>(std::strtol(at, &end, 10)));
            at = *end == ',' ? end + 1 : end;
            if (end == at && *at) break; // no number: the rest is not read
        }
        const ruscript::RunPlace place{static_cast<uint64_t>(std::max(step, 1.0)),
                                       static_cast<uint32_t>(std::max(value, 0.0))};
        const std::optional<ruscript::RunPlace> to = Travel(
            page->Recorded(), command, place, lines, static_cast<uint64_t>(std::max(index, 0.0)));
        if (!to) return Answer({{"none", true}});
        return Answer(ViewOf(*page, *to));
    } catch (const std::bad_alloc&) {
        return Refusal(Utf8(rtl::RuntimeErrorText(rtl::RtlError::OutOfMemory).View()));
    }
}

} // extern "C"
