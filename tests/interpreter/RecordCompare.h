// Compares a recorded run with the same program stepped forward pause by pause: every place
// the recording shows must be the state a fresh run reaches by pausing there, and a recorded
// run must show and leave what a plain one does. Shared by the tests and the run fuzzer, so it
// reports a difference as text instead of failing a test.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "interpreter/Recording.h"
#include "interpreter/Run.h"

namespace record_compare {

using namespace ruscript;

inline std::string Text(const Variant& value) {
    return std::to_string(static_cast<int>(value.Type())) + ":" + rtl::VarToStr(value).Bytes();
}

inline std::string Text(const std::vector<TVar>& vars) {
    std::string text;
    for (const TVar& var : vars)
        text += var.Name.Bytes() + "=" + Text(var.Value) + ";";
    return text;
}

// What a pause shows, or a place of the recording, as one line.
inline std::string Line(RunPlace place, bool value, int32_t start, int32_t end, int32_t line,
                        const std::string& produced, const std::string& vars, uint64_t messages) {
    return std::to_string(place.Step) + "." + std::to_string(place.Value) +
           (value ? " V " : " S ") + std::to_string(start) + "-" + std::to_string(end) + " L" +
           std::to_string(line) + " [" + produced + "] {" + vars + "} m" + std::to_string(messages);
}

inline std::string Line(const StepView& view) {
    return Line(view.Place, view.What == PausePoint::Kind::Value, view.Start, view.End, view.Line,
                view.Value ? Text(*view.Value) : "", Text(view.Vars), view.MessagesSoFar);
}

// A host that keeps the messages and the fault, and, when stepping, pauses at every statement
// and value (up to `most` of them, then stops the run), writing each pause down.
class Forward : public RunHost {
public:
    explicit Forward(size_t most = 0) : most_(most) {}
    void Message(const AnsiString& text) override { messages.push_back(text.Bytes()); }
    void Fault(const RunFault& fault) override {
        this->fault = std::to_string(fault.Position) + "-" + std::to_string(fault.End) + " L" +
                      std::to_string(fault.Line) + " " + fault.Message.Bytes();
    }
    StepCommand Pause(const PausePoint& point) override {
        const bool value = point.What == PausePoint::Kind::Value;
        place = value ? RunPlace{place.Step, place.Value + 1} : RunPlace{place.Step + 1, 0};
        pauses.push_back(Line(place, value, point.Start, point.End, point.Line,
                              value ? Text(*point.Value) : "", Text(*point.Vars), messages.size()));
        places.push_back(place);
        return pauses.size() >= most_ ? StepCommand::Stop : StepCommand::NextOperation;
    }

    std::vector<std::string> messages;
    std::string fault;
    std::vector<std::string> pauses;
    std::vector<RunPlace> places;
    RunPlace place{0, 0};

private:
    size_t most_;
};

inline std::string Seen(const Forward& host, const RunOutcome& outcome) {
    std::string seen = "result " + (outcome.Result ? Text(*outcome.Result) : "none") + "; fault " +
                       host.fault + "; vars " + Text(outcome.Vars) + "; messages";
    for (const std::string& message : host.messages)
        seen += " [" + message + "]";
    return seen;
}

// The first difference between the recorded run of `text` and the run stepped forward over its
// first `most` pause points, or "" when there is none. Each run stops after `stepLimit` steps.
// `compared`, if given, counts the places compared.
inline std::string Compare(const AnsiString& text, size_t most, uint64_t stepLimit,
                           size_t budget = Recording::kBudgetBytes, size_t* compared = nullptr) {
    RunLimits limits;
    limits.StepLimit = stepLimit;
    Forward plainHost;
    const RunOutcome plain = Run(text, plainHost, limits);
    Recording recording(text, Recording::Keep::Steps, budget);
    limits.Record = &recording;
    Forward recordedHost;
    const RunOutcome recorded = Run(text, recordedHost, limits);
    if (Seen(plainHost, plain) != Seen(recordedHost, recorded))
        return "recorded: " + Seen(recordedHost, recorded) + "\nplain: " + Seen(plainHost, plain);

    // The end shows what the run left.
    const StepView end = recording.At(recording.EndStep());
    const std::string left = Text(recorded.Vars) + " m" +
                             std::to_string(recordedHost.messages.size()) +
                             (recorded.Fault ? " fault" : "");
    const std::string shown =
        Text(end.Vars) + " m" + std::to_string(end.MessagesSoFar) + (end.AtFault ? " fault" : "");
    if (!end.AtEnd || left != shown) return "end: " + shown + "\nrun left: " + left;

    limits.Record = nullptr;
    limits.StartPaused = true;
    Forward stepped(most);
    Run(text, stepped, limits);
    for (size_t i = 0; i < stepped.pauses.size(); ++i) {
        const RunPlace place = stepped.places[i];
        if (recording.CutAt() && place.Step >= recording.CutAt()) break; // kept no further
        if (place.Step < recording.FirstFineStep() && place != recording.Nearest(place))
            continue; // not kept one by one
        if (compared) ++*compared;
        const std::string at = Line(recording.At(place));
        if (at != stepped.pauses[i]) return "at: " + at + "\nforward: " + stepped.pauses[i];
        // The way forward and back from there is the way the forward run went.
        if (i + 1 < stepped.pauses.size() && place.Step >= recording.FirstFineStep()) {
            const std::optional<RunPlace> next = recording.Next(place, StepCommand::NextOperation);
            if (!next || *next != stepped.places[i + 1])
                return "next after " + stepped.pauses[i] + " is not " + stepped.pauses[i + 1];
        }
        if (i > 0 && stepped.places[i - 1].Step >= recording.FirstFineStep()) {
            const std::optional<RunPlace> back = recording.PreviousValue(place);
            if (!back || *back != stepped.places[i - 1])
                return "back from " + stepped.pauses[i] + " is not " + stepped.pauses[i - 1];
        }
    }
    return "";
}

} // namespace record_compare
