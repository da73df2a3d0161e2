#include "cli/JsonRun.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/Watchers.h"
#include "interpreter/LineIndex.h"
#include "interpreter/Run.h"
#include "rtl/CodePage.h"
#include "rtl/TextFile.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kOk = 0, kFault = 1, kCannotWrite = 2, kInterrupted = 130;

// Bytes to standard output, buffered; after the first failure nothing more is tried.
class Output {
public:
    void Put(std::string_view bytes) {
        if (error_ != 0) return;
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
            error_ = errno ? errno : EIO; // a write that fails leaves the count short
    }
    void PutJson(const Json& value) {
        Put(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    void Finish() {
        Put("\n");
        if (error_ == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
            error_ = errno ? errno : EIO;
    }
    int Error() const { return error_; }

private:
    int error_ = 0;
};

// Each message, as it comes, as one element of the "messages" array: {"text": T, "line": N}.
// Only the text needs the library's escaping; its value is kept from one message to the next.
class JsonHost : public ruscript::RunHost {
public:
    JsonHost(Output& out, const rtl::AnsiString& program) : out_(out), program_(program) {}
    void Message(const rtl::AnsiString& text) override { MessageAt(text, 0); }
    void MessageAt(const rtl::AnsiString& text, int32_t position) override {
        if (!lines_) lines_.emplace(program_.View()); // only programs that print need it
        text_.get_ref<std::string&>() = rtl::Cp1251ToUtf8(text);
        out_.Put(count_++ > 0 ? ",{\"text\":" : "{\"text\":");
        out_.PutJson(text_);
        out_.Put(",\"line\":" + std::to_string(lines_->Of(position)) + "}");
        if (out_.Error() != 0) StopRequested.store(true);
    }
    void Fault(const ruscript::RunFault&) override {} // written with the rest of the outcome

private:
    Output& out_;
    const rtl::AnsiString& program_;
    std::optional<ruscript::LineIndex> lines_;
    Json text_ = "";
    uint64_t count_ = 0;
};

const char* KindName(rtl::VarType type) {
    switch (type) {
    case rtl::VarType::VT_EMPTY: return "empty";
    case rtl::VarType::VT_I4: return "integer";
    case rtl::VarType::VT_R8: return "real";
    case rtl::VarType::VT_BOOL: return "boolean";
    case rtl::VarType::varString: return "string";
    }
    return "empty";
}

// {"kind": K, "text": T}, with the members of `json` before them.
Json Value(const rtl::Variant& value, Json json = Json::object()) {
    json["kind"] = KindName(value.Type());
    json["text"] = rtl::Cp1251ToUtf8(rtl::VarToStr(value));
    return json;
}

Json Fault(const ruscript::RunFault& fault) {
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

// What stopped an interrupted run: Ctrl+C, the step limit, or else the time limit.
Json InterruptedBy(const ruscript::RunOutcome& outcome, uint64_t stepLimit) {
    if (!outcome.Interrupted()) return {};
    if (InterruptOnSigint::Happened()) return "signal";
    return outcome.Steps > stepLimit ? "steps" : "time";
}

// Everything after the messages: one member a call, each with its comma before it.
void WriteTail(Output& out, const Options& options, const ruscript::RunOutcome& outcome,
               double ms) {
    auto member = [&](const char* name, const Json& value) {
        out.Put(",");
        out.PutJson(name);
        out.Put(":");
        out.PutJson(value);
    };
    out.Put("]");
    member("result", outcome.Result ? Value(*outcome.Result) : Json());
    member("fault", outcome.Fault ? Fault(*outcome.Fault) : Json());
    if (options.vars) member("variables", Variables(outcome.Vars));
    member("steps", outcome.Steps);
    member("interrupted", outcome.Interrupted());
    member("interruptedBy", InterruptedBy(outcome, options.stepLimit));
    member("timeMs", ms);
    out.Put("}");
    out.Finish();
}

} // namespace

int RunAsJson(const Options& options, const rtl::AnsiString& program) {
    ruscript::InterpreterTables tables;
    Output out;
    out.Put("{\"file\":");
    out.PutJson(options.file);
    out.Put(",\"messages\":[");
    JsonHost host(out, program);
    ruscript::RunLimits limits;
    limits.StepLimit = options.stepLimit;
    ruscript::RunOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    {
        InterruptOnSigint sigint(host.StopRequested);
        TimeLimit limit(host.StopRequested, options.timeLimit);
        outcome = ruscript::Run(program, host, limits);
    }
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
    WriteTail(out, options, outcome, ms.count());
    if (out.Error() != 0) {
        std::fprintf(stderr, "ruscript-run: не удалось записать вывод: %s\n",
                     rtl::FileErrorCause(out.Error()).c_str());
        return kCannotWrite;
    }
    if (InterruptOnSigint::Happened()) return kInterrupted;
    return outcome.Fault ? kFault : kOk;
}

} // namespace cli
