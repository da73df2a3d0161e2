/*
 * Turns the parser's events into calls of RunEvents and members of RunReport, holding one inner
 * object at a time. The depth and the last keys seen tell where a value belongs: those of the
 * outcome go straight to the report, those of an inner object gather in part_ until its end, when
 * Finished hands them on. A callback that returns false stops the parsing, and ReadRun then
 * returns false.
 */
#include "cli/grade/RunReader.h"

#include <nlohmann/json.hpp>

namespace grade {
namespace {

using Json = nlohmann::json;

// The outcome is an object of members; "result" and "fault" are objects, "messages" and
// "variables" arrays of objects. Depth 1 is inside the outcome, 2 inside a member, 3 inside
// an element of an array.
class Reader : public nlohmann::json_sax<Json> {
public:
    Reader(RunEvents& events, RunReport& report) : events_(events), report_(report) {}

    // A null sets nothing, so an optional such as the fault's code stays empty.
    bool null() override { return true; }
    bool boolean(bool value) override {
        if (depth_ == 1 && member_ == "interrupted") report_.interrupted = value;
        return true;
    }
    // The parser calls this for negative numbers and number_unsigned for the others; a negative
    // count is taken as 0.
    bool number_integer(number_integer_t value) override {
        return Number(static_cast<double>(value), value,
                      value < 0 ? 0 : static_cast<uint64_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Number(static_cast<double>(value), static_cast<int64_t>(value), value);
    }
    bool number_float(number_float_t value, const string_t&) override {
        return Number(value, static_cast<int64_t>(value));
    }
    bool string(string_t& value) override {
        if (depth_ == 1 && member_ == "interruptedBy")
            report_.interruptedBy = std::move(value);
        else if (depth_ >= 2 && field_ == "text")
            part_.text = std::move(value);
        else if (depth_ >= 2 && field_ == "kind")
            part_.kind = std::move(value);
        else if (depth_ >= 2 && field_ == "name")
            part_.name = std::move(value);
        return true;
    }
    bool binary(binary_t&) override { return false; }
    // A fresh part for each object, so that a code or text one object lacks is not carried over
    // from the one before.
    bool start_object(std::size_t) override {
        ++depth_;
        part_ = {};
        return depth_ <= 3;
    }
    bool key(string_t& name) override {
        (depth_ == 1 ? member_ : field_) = std::move(name);
        return true;
    }
    bool end_object() override {
        if (depth_ == 1)
            whole_ = true;
        else
            Finished();
        --depth_;
        return true;
    }
    // An array may stand only directly inside the outcome: there the depth goes from 1 to 2. At
    // the top it would become 1, inside a member 3 or more, and both stop the parsing.
    bool start_array(std::size_t) override { return ++depth_ == 2; }
    bool end_array() override {
        --depth_;
        return true;
    }
    // Bad or cut-off input makes sax_parse return false instead of throwing.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool Whole() const { return whole_; }

private:
    // What an inner object holds, whichever it is.
    struct Part {
        std::string text, kind, name;
        int64_t line = 0;
        std::optional<int> code, runtimeError;
    };

    // One number in three forms, each used where it fits: real for times, whole for lines and
    // codes, count for steps, which keeps the full unsigned range. A number under another key is
    // ignored.
    bool Number(double real, int64_t whole, uint64_t count = 0) {
        if (depth_ == 1 && member_ == "steps")
            report_.steps = count;
        else if (depth_ == 1 && member_ == "timeMs")
            report_.timeMs = real;
        else if (depth_ >= 2 && field_ == "line")
            part_.line = whole;
        else if (depth_ >= 2 && field_ == "code")
            part_.code = static_cast<int>(whole);
        else if (depth_ >= 2 && field_ == "runtimeError")
            part_.runtimeError = static_cast<int>(whole);
        return true;
    }

    // An inner object has ended: a message, a variable, the result or the fault.
    void Finished() {
        // member_ still holds the key of the outcome that this object is under, since deeper keys
        // go to field_. Objects under other keys are dropped.
        if (member_ == "messages") {
            events_.Message(part_.text, part_.line);
        } else if (member_ == "variables") {
            RunValue value{std::move(part_.kind), std::move(part_.text)};
            events_.Variable(part_.name, value);
        } else if (member_ == "result") {
            report_.result = RunValue{std::move(part_.kind), std::move(part_.text)};
        } else if (member_ == "fault") {
            report_.fault =
                RunFaultInfo{part_.code, part_.runtimeError, part_.line, std::move(part_.text)};
        }
    }

    RunEvents& events_;
    RunReport& report_;
    int depth_ = 0;
    std::string member_, field_;
    Part part_;
    bool whole_ = false;
};

} // namespace

// Whole() is needed besides the parser's answer: a lone 5 is valid JSON but no outcome. On false,
// events already told are not taken back, and the report may be partly filled.
bool ReadRun(std::istream& in, RunEvents& events, RunReport& report) {
    Reader reader(events, report);
    const bool parsed = Json::sax_parse(in, &reader);
    return parsed && reader.Whole();
}

} // namespace grade
