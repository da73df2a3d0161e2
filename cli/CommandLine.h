// The command lines of ruscript-run and ruscript-grade, read by one parser from a table of
// rows, one row an option: its names, whether it takes a value, and what it does with it.
// The options both programs take (-e, -t, --steps) are rows given here, so that they are
// read alike and said wrong in the same words.
//
// An option's value is the next argument, or attached: --name=value, -tVALUE; an empty value
// is none. "--" ends the options, "-" is an operand, and options and operands may come in
// any order. -h, --help and --version answer at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class Encoding { Auto, Cp1251, Utf8 };
const char* EncodingName(Encoding encoding); // as -e takes it

// A time limit this long is no limit: no run outlasts it.
constexpr double kNoTimeLimit = 1e9;

// What is wrong, in the words the user is shown; none when nothing is.
using Problem = std::optional<std::string>;

enum class Takes {
    Nothing,
    Value,
    ValueAfterEquals, // only as --name=value, so that the next argument stays an operand
};

struct OptionName {
    std::string_view shortName; // "-t", or empty
    std::string_view longName;  // "--time-limit"
    Takes takes = Takes::Nothing;
};

template <class Options> struct OptionRow {
    OptionName name;
    // The option with its value (empty when it takes none, or none was attached).
    Problem (*apply)(std::string_view value, Options& options);
};

// What a command line asks for.
struct CommandLine {
    enum Kind { Work, Help, Version, Usage } kind = Work;
    std::vector<std::string> operands; // in order
    std::string error;                 // for Usage

    void Refuse(std::string why) {
        kind = Usage;
        error = std::move(why);
    }
};

// The same with a program's options, as its table read them.
template <class Options> struct Command : CommandLine { Options options; };

// The parser itself: `apply` is given the index of the row an option matched, and its value.
using ApplyRow = std::function<Problem(size_t row, std::string_view value)>;
CommandLine ReadCommandLine(int argc, const char* const* argv, std::span<const OptionName> rows,
                            const ApplyRow& apply);

// The options applied, by their rows, to `options` as they come with their defaults.
template <class Options, size_t N>
Command<Options> ReadCommandLine(int argc, const char* const* argv,
                                 const std::array<OptionRow<Options>, N>& rows,
                                 Options options = {}) {
    std::array<OptionName, N> names;
    for (size_t i = 0; i < N; ++i)
        names[i] = rows[i].name;
    Command<Options> command;
    static_cast<CommandLine&>(command) =
        ReadCommandLine(argc, argv, names, [&](size_t row, std::string_view value) {
            return rows[row].apply(value, options);
        });
    command.options = std::move(options);
    return command;
}

// How values are read. "WHAT: TEXT (нужно NEED)" is the one form of a wrong value, WHAT
// being "неверное время" and the like.
Problem Wrong(std::string_view what, std::string_view text, std::string_view need);
Problem ReadEncoding(std::string_view text, Encoding& encoding);
// Seconds above zero, written as the language writes numbers; beyond a real's range, none.
Problem ReadSeconds(std::string_view text, double& seconds);
Problem ReadSteps(std::string_view text, uint64_t& steps);
// A number as the language writes it, with no blank around it.
std::optional<double> NumberIn(std::string_view text);
// A whole number from `low` to `high`.
std::optional<uint64_t> WholeNumberIn(std::string_view text, uint64_t low, uint64_t high);

// The rows' actions that every table has the like of.
template <class Options, bool Options::*Flag, bool Value = true>
Problem SetFlag(std::string_view, Options& options) {
    options.*Flag = Value;
    return std::nullopt;
}
template <class Options, std::string Options::*Text>
Problem SetText(std::string_view value, Options& options) {
    options.*Text = value;
    return std::nullopt;
}
template <class Options> Problem SetEncoding(std::string_view value, Options& options) {
    return ReadEncoding(value, options.encoding);
}
template <class Options> Problem SetTimeLimit(std::string_view value, Options& options) {
    return ReadSeconds(value, options.timeLimit);
}
template <class Options> Problem SetSteps(std::string_view value, Options& options) {
    return ReadSteps(value, options.stepLimit);
}

// The rows of the options that ruscript-run and ruscript-grade share.
template <class Options>
constexpr OptionRow<Options> kEncodingRow{{"-e", "--encoding", Takes::Value}, SetEncoding<Options>};
template <class Options>
constexpr OptionRow<Options> kTimeLimitRow{{"-t", "--time-limit", Takes::Value},
                                           SetTimeLimit<Options>};
template <class Options>
constexpr OptionRow<Options> kStepsRow{{"", "--steps", Takes::Value}, SetSteps<Options>};

} // namespace cli
