// What the grader's subprocess tests share: a reference and a right work, the reports parsed
// back by file, the lines checked in any order.
#pragma once

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Subprocess.h"
#include "rtl/Sanitizer.h"

namespace testing_support {

using Json = nlohmann::json;

#if defined(RUSCRIPT_ADDRESS_SANITIZER)
constexpr bool kSanitized = true; // AddressSanitizer cannot start in a limited address space
#else
constexpr bool kSanitized = false;
#endif

const std::string kReference = "СООБЩИТЬ 'сумма'\r\ns = 0\r\ni = 1\r\n"
                               "ПОКА i <= 3 ЦИКЛ s = s + i СООБЩИТЬ s i = i + 1 КОНЕЦЦИКЛА\r\n"
                               "РЕЗУЛЬТАТ = s";
const std::string kRight = "СООБЩИТЬ 'сумма' СООБЩИТЬ 1 СООБЩИТЬ 3 СООБЩИТЬ 6 РЕЗУЛЬТАТ = 6";

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string Text(const Json& value) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_float()) {
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    return value.dump();
}

class GradeTest : public Subprocess {
protected:
    // The CSV report by file, its header checked; each record holds every column.
    std::map<std::string, std::vector<std::string>> Csv(const std::string& name) {
        auto records = ParseCsv(Read(name));
        EXPECT_FALSE(records.empty());
        std::map<std::string, std::vector<std::string>> byFile;
        for (size_t i = 1; i < records.size(); ++i) {
            EXPECT_EQ(records[i].size(), records[0].size()) << records[i][0];
            byFile[records[i][0]] = records[i];
        }
        EXPECT_EQ(byFile.size(), records.size() - 1) << "one record a file";
        return byFile;
    }
    // The JSON lines report by file; its last line is the one summary.
    std::map<std::string, Json> JsonLines(const std::string& name) {
        std::map<std::string, Json> byFile;
        const std::vector<std::string> lines = Lines(Read(name));
        for (size_t i = 0; i < lines.size(); ++i) {
            Json record = Json::parse(lines[i], nullptr, false);
            EXPECT_TRUE(record.is_object()) << lines[i];
            EXPECT_EQ(record.contains("summary"), i + 1 == lines.size()) << lines[i];
            if (record.is_object() && record.contains("file"))
                byFile[record["file"].get<std::string>()] = record;
        }
        return byFile;
    }
    // The lines of the grades, in any order, and the summary after them.
    void ExpectLines(const Result& r, std::vector<std::string> lines, const std::string& summary,
                     bool onStderr = false) {
        std::vector<std::string> got = Lines(onStderr ? r.err : r.out);
        ASSERT_FALSE(got.empty()) << r.err;
        EXPECT_EQ(got.back(), summary);
        got.pop_back();
        std::sort(got.begin(), got.end());
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(got, lines);
    }
};

} // namespace testing_support
