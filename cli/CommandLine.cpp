/*
 * Turns the arguments into operands, a request for help or the version, or a refusal with its text
 * for the user. An option is split into name and attached value, matched to a row, given its
 * value, and passed by the row's index to the caller's `apply`, which does the storing. The first
 * Problem ends the reading. The value readers write their output only once the value has passed,
 * so a refused one leaves the caller's setting as it was.
 */
#include "cli/CommandLine.h"

#include <charconv>

#include "rtl/NumberText.h"

namespace cli {
namespace {

CommandLine Usage(std::string error) {
    CommandLine line;
    line.Refuse(std::move(error));
    return line;
}

// An option as given: its name, and the value attached to it, if any.
struct Given {
    // Both are views into argv and last only as long as it does. An attached empty value is not
    // the same as none.
    std::string_view name;
    std::optional<std::string_view> attached;
};

// --steps=5 splits at the first '=' into --steps and 5, so a value may hold more of them; -t5
// gives -t and 5, and -t=5 gives -t and =5.
Given Split(std::string_view arg) {
    if (arg.starts_with("--")) {
        const size_t equals = arg.find('=');
        if (equals == std::string_view::npos) return {arg, std::nullopt};
        return {arg.substr(0, equals), arg.substr(equals + 1)};
    }
    if (arg.size() > 2) return {arg.substr(0, 2), arg.substr(2)};
    return {arg, std::nullopt};
}

// The pointer is into `rows` itself, so that ReadCommandLine can work out the row's index from it.
const OptionName* Find(std::span<const OptionName> rows, std::string_view name) {
    for (const OptionName& row : rows)
        if (name == row.longName || (!row.shortName.empty() && name == row.shortName)) return &row;
    return nullptr;
}

std::string NoValueAllowed(std::string_view name) {
    return "параметр " + std::string(name) + " не принимает значения";
}

std::string ValueMissing(std::string_view name) {
    return "после " + std::string(name) + " не указано значение";
}

// The value of the option `given`, of `row`: the one attached, or the next argument (then
// `i` moves on to it); empty for none.
Problem TakeValue(const OptionName& row, const Given& given, int argc, const char* const* argv,
                  int& i, std::string_view& value) {
    std::optional<std::string_view> taken = given.attached;
    if (row.takes == Takes::Nothing) {
        if (taken) return NoValueAllowed(given.name);
        return std::nullopt;
    }
    // The next argument is taken even if it begins with a dash: -t -5 reaches the value's reader
    // as -5. Moving `i` keeps the loop from reading it again as an option or operand.
    if (row.takes == Takes::Value && !taken && i + 1 < argc) taken = argv[++i];
    const bool needed = row.takes == Takes::Value || taken; // --vars alone needs none
    if (needed && (!taken || taken->empty())) return ValueMissing(given.name);
    value = taken.value_or("");
    return std::nullopt;
}

bool HasBlank(std::string_view text) {
    return text.find_first_of(" \t\r\n\v\f") != std::string_view::npos;
}

} // namespace

const char* EncodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Auto: return "auto";
    case Encoding::Cp1251: return "cp1251";
    case Encoding::Utf8: return "utf-8";
    }
    return "auto";
}

CommandLine ReadCommandLine(int argc, const char* const* argv, std::span<const OptionName> rows,
                            const ApplyRow& apply) {
    CommandLine line;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The length is tested before arg[0], which keeps an empty argument away from that access;
        // it becomes an operand too.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            line.operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const Given given = Split(arg);
        // Checked before the table, so no row can take these names over; an error in an earlier
        // argument still wins.
        if (given.name == "-h" || given.name == "--help" || given.name == "--version") {
            if (given.attached) return Usage(NoValueAllowed(given.name));
            line.kind = given.name == "--version" ? CommandLine::Version : CommandLine::Help;
            return line;
        }
        const OptionName* row = Find(rows, given.name);
        if (!row) return Usage("неизвестный параметр: " + std::string(arg));
        std::string_view value;
        if (Problem problem = TakeValue(*row, given, argc, argv, i, value)) return Usage(*problem);
        if (Problem problem = apply(static_cast<size_t>(row - rows.data()), value))
            return Usage(*problem);
    }
    return line;
}

Problem Wrong(std::string_view what, std::string_view text, std::string_view need) {
    return std::string(what) + ": " + std::string(text) + " (нужно " + std::string(need) + ")";
}

// Case is folded for ASCII letters only, and the refusal quotes the text as typed.
Problem ReadEncoding(std::string_view text, Encoding& encoding) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (lower == "auto")
        encoding = Encoding::Auto;
    else if (lower == "cp1251")
        encoding = Encoding::Cp1251;
    else if (lower == "utf-8" || lower == "utf8")
        encoding = Encoding::Utf8;
    else
        return "неизвестная кодировка: " + std::string(text) + " (нужно auto, cp1251 или utf-8)";
    return std::nullopt;
}

std::optional<double> NumberIn(std::string_view text) {
    double value = 0;
    if (HasBlank(text) || rtl::ParseNumber(text, value) != rtl::NumberParse::Ok)
        return std::nullopt;
    return value;
}

Problem ReadSeconds(std::string_view text, double& seconds) {
    double value = 0;
    const rtl::NumberParse parse =
        HasBlank(text) ? rtl::NumberParse::NotANumber : rtl::ParseNumber(text, value);
    if (parse == rtl::NumberParse::NotANumber)
        return Wrong("неверное время", text, "конечное число секунд без пробелов");
    // A text beyond a real's range, such as 1e400, becomes the no-limit value; with a minus
    // anywhere in it, it becomes -1, which the next test refuses.
    if (parse == rtl::NumberParse::OutOfRange)
        value = text.find('-') == std::string_view::npos ? kNoTimeLimit : -1;
    // Written as a negation so that NaN would be refused as well.
    if (!(value > 0)) return Wrong("неверное время", text, "число секунд больше нуля");
    seconds = value;
    return std::nullopt;
}

std::optional<uint64_t> WholeNumberIn(std::string_view text, uint64_t low, uint64_t high) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no sign or blank here and reports overflow as an error; the end test
    // refuses a tail, as in 5s.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

Problem ReadSteps(std::string_view text, uint64_t& steps) {
    const auto count = WholeNumberIn(text, 1, UINT64_MAX);
    if (!count) return Wrong("неверное число шагов", text, "целое число больше нуля");
    steps = *count;
    return std::nullopt;
}

} // namespace cli
