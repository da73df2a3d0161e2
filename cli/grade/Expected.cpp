/*
 * Turns the text of the expected output into messages, a result and variables, then narrows the
 * variables to those the options ask for. ParseExpected decodes the bytes, splits them into lines
 * and cuts the list at the last result line; ChooseVars works afterwards on the variables it left.
 * Names from the text and from the options both go through ShownName, so letter case does not keep
 * them from matching.
 */
#include "cli/grade/Expected.h"

#include <algorithm>

#include "rtl/CodePage.h"
#include "rtl/TextEncoding.h"

namespace grade {
namespace {

constexpr std::string_view kResultLine = "Результат =";
constexpr std::string_view kResultName = "РЕЗУЛЬТАТ";
constexpr std::string_view kVarSeparator = " = ";

// The text in UTF-8, read by the runner's rule of encodings (UTF-16 with its mark included).
std::string AsUtf8(std::string_view bytes) {
    return rtl::Utf16ToUtf8(rtl::DecodeForEditor(bytes, rtl::DetectEncoding(bytes)));
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        // CR LF is stepped over as one line end: "a\r\n\r\nb" gives "a", an empty line and "b",
        // with no extra empty lines between.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace

Expected ParseExpected(std::string_view bytes) {
    std::vector<std::string> lines = Lines(AsUtf8(bytes));
    auto isResult = [](const std::string& line) {
        return line == kResultLine ||
               (line.rfind(kResultLine, 0) == 0 && line.size() > kResultLine.size() &&
                line[kResultLine.size()] == ' ');
    };
    // Searched from the end, so a message that itself reads like a result line stays a message
    // when a later one follows.
    auto result = std::find_if(lines.rbegin(), lines.rend(), isResult);
    Expected expected;
    if (result == lines.rend()) {
        expected.messages = std::move(lines);
        return expected;
    }
    auto resultLine = result.base() - 1;
    expected.messages.assign(lines.begin(), resultLine);
    // The bare form has no blank to skip, and a start past the end would make substr throw;
    // capped, it gives an empty result, which is still compared.
    expected.result = resultLine->substr(std::min(resultLine->size(), kResultLine.size() + 1));
    for (auto line = resultLine + 1; line != lines.end(); ++line) {
        size_t separator = line->find(kVarSeparator);
        if (separator == std::string::npos) continue; // not a variable line
        expected.vars.push_back({ShownName(line->substr(0, separator)),
                                 line->substr(separator + kVarSeparator.size())});
    }
    return expected;
}

std::string ShownName(std::string_view utf8) {
    try {
        return rtl::Cp1251ToUtf8(rtl::UpperCp1251(rtl::Utf8ToCp1251(utf8).View()));
    } catch (const rtl::EEncodingError&) {
        return std::string(utf8); // no variable can have such a name
    }
}

std::optional<std::string> ChooseVars(Expected& expected, const Options& options) {
    std::vector<ShownVar> all = std::move(expected.vars);
    expected.vars.clear();
    if (!options.vars) return std::nullopt;
    if (options.names.empty()) {
        for (ShownVar& var : all)
            if (var.name != kResultName) expected.vars.push_back(std::move(var));
        return std::nullopt;
    }
    for (const std::string& given : options.names) {
        const std::string name = ShownName(given);
        auto found = std::find_if(all.begin(), all.end(),
                                  [&](const ShownVar& var) { return var.name == name; });
        if (found == all.end()) return "в эталоне нет переменной " + given;
        // Copied, not moved, so that a name given twice finds its value again.
        expected.vars.push_back(*found);
    }
    return std::nullopt;
}

} // namespace grade
