#include "cli/JsonRun.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "cli/Watchers.h"
#include "rtl/CodePage.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json FaultObject(const ruscript::RunFault& fault) {
    Json json;
    json["code"] = fault.Code ? Json(static_cast<int>(*fault.Code)) : Json();
    json["runtimeError"] =
        fault.RuntimeError ? Json(static_cast<int>(*fault.RuntimeError)) : Json();
    json["line"] = fault.Line;
    json["text"] = rtl::Cp1251ToUtf8(fault.Text);
    return json;
}

// What stopped an interrupted run: a signal, the step limit, or else the time limit.
Json InterruptedBy(const ruscript::RunOutcome& outcome, uint64_t stepLimit) {
    if (!outcome.Interrupted()) return {};
    if (StopOnSignals::Caught() != 0) return "signal";
    return outcome.Steps >= stepLimit ? "steps" : "time"; // a run stops before the step past it
}

} // namespace

// The pending output is written once it holds this much: a write and a flush a message would
// cost a reader of the outcome (ruscript-grade) a wake-up a message.
constexpr size_t kWriteAt = size_t{1} << 16;

bool JsonHost::Put(std::string_view utf8, bool now) {
    pending_ += utf8;
    if (!now && pending_.size() < kWriteAt) return true;
    const bool written = out_.Write(Stream::Out, pending_);
    pending_.clear();
    if (!written) StopRequested.store(true); // nobody would see the rest
    return written;
}

void JsonHost::PutText(std::string_view cp1251) {
    constexpr size_t kPiece = size_t{1} << 16;
    Put("\"");
    for (size_t at = 0; at < cp1251.size(); at += kPiece) {
        text_.get_ref<std::string&>() =
            rtl::Cp1251ToUtf8(rtl::AnsiString(cp1251.substr(at, kPiece)));
        const std::string quoted = Dump(text_);
        Put(std::string_view(quoted).substr(1, quoted.size() - 2));
    }
    Put("\"");
}

void JsonHost::PutValue(const rtl::Variant& value, std::string_view head) {
    Put("{");
    Put(head);
    Put("\"kind\":" + Dump(rtl::KindName(value.Type())) + ",\"text\":");
    if (value.IsString()) {
        PutText(value.Text());
    } else {
        const rtl::AnsiString text = rtl::VarToStr(value);
        PutText(text.View());
    }
    Put("}");
}

void JsonHost::PutVariables(const std::vector<ruscript::TVar>& vars) {
    Put(",\"variables\":[");
    for (size_t i = 0; i < vars.size(); ++i) {
        Put(i > 0 ? "," : "");
        PutValue(vars[i].Value, "\"name\":" + Dump(rtl::Cp1251ToUtf8(vars[i].Name)) + ",");
    }
    Put("]");
}

// Each message, as it comes, as one element of the "messages" array.
void JsonHost::MessageAt(const rtl::AnsiString& text, int32_t position) {
    Put(messages_++ > 0 ? ",{\"text\":" : "{\"text\":");
    PutText(text.View());
    Put(",\"line\":" + std::to_string(lines_.Of(position)) + "}");
}

ruscript::RunOutcome JsonHost::Run(rtl::AnsiString program) {
    lines_ = ruscript::LineIndex(program.View()); // the run takes the text
    ruscript::RunLimits limits;
    limits.StepLimit = options_.stepLimit;
    Put("{\"file\":" + Dump(options_.file) + ",\"messages\":[");
    const auto start = std::chrono::steady_clock::now();
    ruscript::RunOutcome outcome = ruscript::Run(std::move(program), *this, limits);
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    Put("],\"result\":");
    if (outcome.Result)
        PutValue(*outcome.Result);
    else
        Put("null");
    Put(",\"fault\":" + (outcome.Fault ? Dump(FaultObject(*outcome.Fault)) : std::string("null")));
    if (options_.vars) PutVariables(outcome.Vars);
    Json tail;
    tail["steps"] = outcome.Steps;
    tail["interrupted"] = outcome.Interrupted();
    tail["interruptedBy"] = InterruptedBy(outcome, options_.stepLimit);
    tail["timeMs"] = ms.count();
    std::string members = Dump(tail); // {"steps":...}: its members follow the others
    members.front() = ',';
    Put(members + "\n", true);
    return outcome;
}

} // namespace cli
