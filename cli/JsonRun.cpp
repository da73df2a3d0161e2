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

// {"kind": K, "text": T}, with the members of `json` before them.
Json Value(const rtl::Variant& value, Json json = Json::object()) {
    json["kind"] = rtl::KindName(value.Type());
    json["text"] = rtl::Cp1251ToUtf8(rtl::VarToStr(value));
    return json;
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

Json Variables(const std::vector<ruscript::TVar>& vars) {
    Json list = Json::array();
    for (const ruscript::TVar& var : vars)
        list.push_back(Value(var.Value, {{"name", rtl::Cp1251ToUtf8(var.Name)}}));
    return list;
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

// Each message, as it comes, as one element of the "messages" array.
void JsonHost::MessageAt(const rtl::AnsiString& text, int32_t position) {
    text_.get_ref<std::string&>() = rtl::Cp1251ToUtf8(text);
    Put(messages_++ > 0 ? ",{\"text\":" : "{\"text\":");
    Put(Dump(text_));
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
    Json tail;
    tail["result"] = outcome.Result ? Value(*outcome.Result) : Json();
    tail["fault"] = outcome.Fault ? FaultObject(*outcome.Fault) : Json();
    if (options_.vars) tail["variables"] = Variables(outcome.Vars);
    tail["steps"] = outcome.Steps;
    tail["interrupted"] = outcome.Interrupted();
    tail["interruptedBy"] = InterruptedBy(outcome, options_.stepLimit);
    tail["timeMs"] = ms.count();
    std::string members = Dump(tail); // {"result":...}: its members follow the messages
    members.front() = ',';
    Put("]" + members + "\n", true);
    return outcome;
}

} // namespace cli
