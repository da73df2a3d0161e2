// The shipped examples: each one runs to its end without a fault and with the result it states,
// keeps the form of a file the window saves, and is listed with what it teaches.
#include <QDir>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/help/Examples.h"
#include "interpreter/Check.h"
#include "interpreter/RunSupport.h"
#include "rtl/TextEncoding.h"

using namespace testing_support;

namespace {

// The space at the end belongs to the mark: its length is what gets skipped, so a result begins
// right after it.
const std::string kStated = "// Результат = ";

// The result an example states on a line of its own, "// Результат = TEXT"; none without one.
std::optional<std::string> StatedResult(const std::string& utf8) {
    // The line break searched for together with the mark ties it to the start of a line; a mark on
    // the very first line has none before it and is not found.
    size_t at = utf8.find("\n" + kStated);
    if (at == std::string::npos) return std::nullopt;
    at += 1 + kStated.size();
    // "\n// Результат = 42\r\n" gives "42". With no line break after it, the count wraps to a huge
    // number and substr takes all that remains.
    std::string text = utf8.substr(at, utf8.find_first_of("\r\n", at) - at);
    return text;
}

} // namespace

TEST(Examples, EachRunsToItsEndWithItsStatedResult) {
    const QList<app::ShippedExample> examples =
        app::ShippedExamples(RUSCRIPT_SOURCE_DIR "/examples");
    // Without a lower bound, an empty list would pass the loop below with nothing checked.
    ASSERT_GE(examples.size(), 20);
    int stated = 0;
    for (const app::ShippedExample& example : examples) {
        SCOPED_TRACE(example.Path.toStdString());
        const std::string bytes = ReadFileBytes(example.Path.toStdString());
        // As the window saves a new text: CP1251, every line ended by CR LF.
        EXPECT_EQ(rtl::DetectEncoding(bytes), rtl::TextEncoding::Cp1251);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
                  std::count(bytes.begin(), bytes.end(), '\r'));
        // Equal counts alone would let "a\n\rb" through: one of each, but no CR LF pair. Here the
        // first CR must begin such a pair.
        EXPECT_EQ(bytes.find("\r\n"), bytes.find('\r'));
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        // A file without a leading comment gets its own name as the title, so a title that differs
        // was read from the text.
        EXPECT_NE(example.Title, QFileInfo(example.Path).fileName()) << "a first comment line";

        const ruscript::CheckResult check = ruscript::CheckText(bytes);
        EXPECT_TRUE(check.Marks.empty()) << "the editor marks nothing in an example";
        EXPECT_TRUE(check.Warnings.empty()) << "nor warns of anything";

        ruscript::RunLimits limits;
        limits.StepLimit = 10'000'000; // each ends long before
        Outcome out = RunText(Utf(bytes), limits);
        EXPECT_FALSE(out.fault) << (out.fault ? Utf(out.fault->Text) : "");
        const std::string utf8 = Utf(bytes);
        // An example that states nothing still has to pass all the checks above; only the
        // comparison is left out.
        if (auto result = StatedResult(utf8)) {
            ++stated;
            // Drops the first word of the result and its space: "A 42" is compared as "42". With
            // no space, npos + 1 wraps to 0 and the whole result is compared.
            EXPECT_EQ(out.result.substr(out.result.find(' ') + 1), *result);
        }
    }
    EXPECT_GE(stated, 14) << "the examples written to be checked state their result";
}

TEST(Examples, TheListTakesEachTitleFromTheFirstLine) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ruscript-examples-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the folder is listed.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    // Written before a.txt but expected after it: the list goes by name. The spaces around the
    // title are to be dropped.
    write("b.txt", Cp("//  Циклы: ПОКА  \r\nx = 1\r\n").Bytes());
    // Begins with the UTF-8 byte order mark, which must not end up in the title.
    write("a.txt", "\xEF\xBB\xBF// Строки в UTF-8\nx = 1\n");
    write("c.txt", "x = 1\r\n// not first\r\n");
    write("d.txt", Cp("{ скобки }\r\n").Bytes());
    write("e.md", "// not a program\n");
    const QList<app::ShippedExample> list =
        app::ShippedExamples(QString::fromStdString(dir.string()));
    std::vector<std::pair<std::string, std::string>> seen;
    for (const app::ShippedExample& e : list)
        seen.push_back({QFileInfo(e.Path).fileName().toStdString(), e.Title.toStdString()});
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"a.txt", "Строки в UTF-8"},
                                                                      {"b.txt", "Циклы: ПОКА"},
                                                                      {"c.txt", "c.txt"},
                                                                      {"d.txt", "d.txt"}}));
    std::filesystem::remove_all(dir);
    // A folder that is gone gives an empty list.
    EXPECT_TRUE(app::ShippedExamples(QString::fromStdString(dir.string())).isEmpty());
}

TEST(Examples, ABuildThatIsNotInstalledFindsTheSourceTreesExamples) {
    // Canonical paths, so that links or ".." in either spelling make no difference.
    EXPECT_EQ(QDir(app::ExamplesFolder()).canonicalPath(),
              QDir(RUSCRIPT_SOURCE_DIR "/examples").canonicalPath());
}
