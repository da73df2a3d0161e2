// ruscript-grade's reports for course platforms, as a subprocess, each parsed back and held
// member by member against the shape its platform documents (tests/cli/fixtures); JUnit XML
// against the common JUnit schema with an XML parser; the class page; the listings; the
// Russian CSV as LibreOffice Calc reads it.
#include <cmath>

#include "cli/GradeSupport.h"
#include "cli/grade/writers/ClassroomWriter.h"

#if defined(RUSCRIPT_TEST_XML)
#include <QFile>
#include <QXmlStreamReader>
#endif

using testing_support::Json;
using testing_support::kReference;
using testing_support::kRight;
using testing_support::Lines;
using testing_support::Result;

namespace {

using GradeFormats = testing_support::GradeTest;

// Reads from the directory compiled in as RUSCRIPT_FIXTURES, so the tests do not depend on the
// folder they are run from.
Json Fixture(const std::string& name) {
    return Json::parse(testing_support::ReadFileBytes(std::string(RUSCRIPT_FIXTURES) + "/" + name));
}

// The JSON library has separate types for signed, unsigned and floating numbers, so a score
// written as 8 against a documented 8.5 would differ by type() alone; any two numbers count as one
// kind.
bool SameKind(const Json& a, const Json& b) {
    return a.type() == b.type() || (a.is_number() && b.is_number());
}

// Every member of `got` is one that `documented` has, of the same kind (null allowed where
// `nullable` names it); an array's elements are held against the documented first one.
void ExpectShape(const Json& got, const Json& documented, const std::string& where,
                 const std::set<std::string>& nullable = {}) {
    ASSERT_TRUE(got.is_object()) << where;
    // The check goes one way: a documented member that `got` lacks is not reported here, so a test
    // that needs a member must read it itself.
    for (const auto& [key, value] : got.items()) {
        SCOPED_TRACE(where + "." + key);
        // This must stay an ASSERT: the next line indexes a const object, which is not allowed for
        // a key it does not have. It leaves only this call, so the calling test goes on.
        ASSERT_TRUE(documented.contains(key)) << "not a documented member";
        const Json& want = documented[key];
        if (value.is_null() && nullable.count(key)) continue;
        EXPECT_TRUE(SameKind(value, want)) << value.dump() << " against " << want.dump();
        // An empty documented object lets its members be anything. `nullable` is not passed on
        // here, unlike for array elements below, so a null inside a nested object is held to the
        // documented kind.
        if (value.is_object() && !want.empty()) ExpectShape(value, want, where + "." + key);
        // Elements are looked into only where the documented first one is an object; arrays of
        // plain values or of rows are checked for being arrays and no further.
        if (value.is_array() && want.is_array() && !want.empty() && want[0].is_object())
            for (const Json& element : value)
                ExpectShape(element, want[0], where + "." + key + "[]", nullable);
    }
}

// The base64 of the line "result=..." decoded, as the reporter decodes it.
std::string Unbase64(const std::string& text) {
    // A character's position in this string is its six-bit value.
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    // `bits` collects the sixes and `count` says how many of its low bits are not yet written out.
    // Older bits shift off the top of the unsigned word and do no harm.
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        const size_t value = alphabet.find(ch);
        if (value == std::string::npos) continue; // padding
        bits = (bits << 6) | static_cast<uint32_t>(value);
        // At most one byte becomes ready per character. For "YWI=": Y (24) gives 6 bits; W (22)
        // makes 12, and the top 8 are 97, 'a', with 4 left; I (8) makes 10, and the top 8 are 98,
        // 'b'. The 2 bits left over are dropped.
        if ((count += 6) >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return bytes;
}

// Whether `text` has this shape: "9" a digit, "+" the digits before it go on, any other
// character itself ("9+.9+" a decimal, "9999-99-99" a date).
bool Shaped(const std::string& text, const std::string& shape) {
    // `at` is the next unread character of `text`. With "12.5" against "9+.9+", 9 takes the 1, +
    // the 2, the point itself, 9 the 5, and the last + nothing.
    size_t at = 0;
    for (size_t i = 0; i < shape.size(); ++i) {
        // Takes as many digits as there are, even none, and never gives one back, so a shape with
        // 9 right after + cannot match. The cast to unsigned char matters for UTF-8 text: isdigit
        // is undefined for negative values.
        if (shape[i] == '+') {
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                ++at;
        } else if (shape[i] == '9') {
            if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
                return false;
            ++at;
        } else if (at >= text.size() || text[at++] != shape[i]) {
            return false;
        }
    }
    // Text left over after the shape is a mismatch: "12ms" is not "9+".
    return at == text.size();
}

bool Integer(const std::string& text) {
    return Shaped(text, "9+");
}
// A whole number will do, but a sign, an exponent, a decimal comma or a missing digit on either
// side of the point will not.
bool Decimal(const std::string& text) {
    return Shaped(text, "9+") || Shaped(text, "9+.9+");
}

const std::string kWrong = "СООБЩИТЬ 'сумма' СООБЩИТЬ 1 СООБЩИТЬ 4 СООБЩИТЬ 6 РЕЗУЛЬТАТ = 6";
const std::string kFault = "СООБЩИТЬ 'сумма'\r\nСООБЩИТЬ 1\r\nx = 3 / 0";

} // namespace

TEST(GradeFormatsUnit, Base64AsTheReporterDecodesIt) {
    // Lengths from nothing to four bytes go through each case of padding; the last text adds
    // Cyrillic, a control byte and 0xFF, which would show a mistake with signed characters.
    for (const std::string text : {"", "a", "ab", "abc", "abcd", "работа \x01\xFF"})
        EXPECT_EQ(Unbase64(grade::Base64(text)), text);
    // Unbase64 skips whatever is not in the alphabet, so the loop above would pass without the
    // padding; this line holds the "=" itself.
    EXPECT_EQ(grade::Base64("ab"), "YWI=");
}

// Runs the grader once for each row, over the same results.json, and compares the report with the
// row.
TEST_F(GradeFormats, GradescopeResultsForOneWork) {
    Write("model.txt", kReference);
    Write("wrong.txt", kWrong);
    Write("fault.txt", kFault);
    Write("right.txt", kRight);
    const Json documented = Fixture("gradescope-results.json");
    // Ten points over five checks are 2 each: with --partial four passes give 8 and two give 4.
    // Without it a work that is not wholly right gets 0, though its statuses stay the same.
    struct Row {
        std::string work, options;
        double score;
        std::vector<std::string> statuses; // of the tests
    } rows[] = {
        {"wrong.txt", "--partial", 8, {"passed", "passed", "failed", "passed", "passed"}},
        {"wrong.txt", "", 0, {"passed", "passed", "failed", "passed", "passed"}},
        {"fault.txt", "--partial", 4, {"passed", "passed", "failed", "failed", "failed"}},
        {"right.txt", "", 10, {"passed", "passed", "passed", "passed", "passed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.work + " " + row.options);
        Result r = Shell("\"$GRADE\" --reference model.txt --format gradescope:results.json "
                         "--points 10 " +
                         row.options + " -- " + row.work);
        const Json results = Json::parse(Read("results.json"));
        ExpectShape(results, documented, "results");
        EXPECT_DOUBLE_EQ(results["score"].get<double>(), row.score);
        // An ASSERT, since the loop below indexes the tests by the row's statuses.
        ASSERT_EQ(results["tests"].size(), row.statuses.size());
        double worth = 0;
        for (size_t i = 0; i < row.statuses.size(); ++i) {
            const Json& test = results["tests"][i];
            EXPECT_EQ(test["status"], row.statuses[i]) << i;
            EXPECT_DOUBLE_EQ(test["max_score"].get<double>(), 2);
            // A passed test shows its 2 points even in the row without --partial, where the total
            // is 0; the total is therefore not always the sum of the tests' scores.
            EXPECT_DOUBLE_EQ(test["score"].get<double>(), row.statuses[i] == "passed" ? 2 : 0);
            // The number is a string and counts from 1.
            EXPECT_EQ(test["number"], std::to_string(i + 1));
            worth += test["max_score"].get<double>();
        }
        EXPECT_DOUBLE_EQ(worth, 10);
        // The messages come first, in order, and the result is the last test.
        EXPECT_EQ(results["tests"][0]["name"], "Сообщение 1");
        EXPECT_EQ(results["tests"][4]["name"], "Результат");
        EXPECT_TRUE(results["execution_time"].is_number());
    }
    const Json wrong = Json::parse(Read("results.json")); // the last: right.txt
    EXPECT_EQ(wrong["output"], "верно");
    // One work a report: a class is refused before anything runs.
    Result two =
        Shell("\"$GRADE\" --reference model.txt --format gradescope -- wrong.txt right.txt");
    EXPECT_EQ(two.err, "ruscript-grade: отчёт gradescope — об одной работе, а работ 2\n");
    EXPECT_EQ(two.status, 2);
}

// A whole class goes into one report, one test a work, written as a "result=" line at the end of a
// file that already has another step's output.
TEST_F(GradeFormats, GitHubClassroomReporterInput) {
    Write("model.txt", kReference);
    Write("class/a.txt", kRight);
    Write("class/b.txt", kWrong);
    Write("class/c.txt", kFault);
    WriteBytes("github_output", "earlier=1\n"); // $GITHUB_OUTPUT holds the steps' outputs
    // Here --points is the worth of each work, not of the report: three works at 5 make the 15
    // expected below.
    Result r = Shell("\"$GRADE\" --reference model.txt --points 5 --partial "
                     "--format classroom:github_output -- class");
    const std::vector<std::string> lines = Lines(Read("github_output"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier=1"); // added to, never replaced
    // Finding the text at position 0 means that the line begins with it; the 7 below is the length
    // of "result=".
    ASSERT_EQ(lines[1].rfind("result=", 0), 0u);
    const Json result = Json::parse(Unbase64(lines[1].substr(7)));
    // A passed work has a null message, so that member alone may differ from the documented kind.
    ExpectShape(result, Fixture("classroom-result.json"), "result", {"message"});
    EXPECT_EQ(result["version"], 1);
    EXPECT_EQ(result["status"], "fail");
    EXPECT_DOUBLE_EQ(result["max_score"].get<double>(), 15);
    ASSERT_EQ(result["tests"].size(), 3u);
    // With --partial the scores are 5, 5 × 4/5 = 4 and 5 × 2/5 = 2. The line is 0 for a right
    // work, otherwise the place of the mistake or of the fault.
    const struct {
        std::string name, status;
        double score;
        int line;
    } tests[] = {{"class/a.txt", "pass", 5, 0},
                 {"class/b.txt", "fail", 4, 1},
                 {"class/c.txt", "fail", 2, 3}};
    double points = 0;
    for (size_t i = 0; i < 3; ++i) {
        const Json& test = result["tests"][i];
        EXPECT_EQ(test["name"], tests[i].name);
        EXPECT_EQ(test["status"], tests[i].status);
        EXPECT_DOUBLE_EQ(test["score"].get<double>(), tests[i].score);
        EXPECT_EQ(test["line_no"], tests[i].line);
        EXPECT_EQ(test["message"].is_null(), tests[i].status == "pass");
        points += test["score"].get<double>();
    }
    EXPECT_DOUBLE_EQ(points, 11); // the reporter's "Points 11/15"
    // The grader's status is 1 when the grading itself went well but some work is not right; a
    // refused command gives 2.
    EXPECT_EQ(r.status, 1);
    // A step that left its last line without its end does not swallow the result.
    WriteBytes("unended", "earlier=1");
    Shell("\"$GRADE\" --reference model.txt --format classroom:unended -- class/a.txt");
    const std::vector<std::string> after = Lines(Read("unended"));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], "earlier=1");
    EXPECT_EQ(after[1].rfind("result=", 0), 0u);
}

// Both CodeRunner formats come from a single run over the same work, so their fractions must
// agree.
TEST_F(GradeFormats, CodeRunnerTemplateGraders) {
    Write("model.txt", kReference);
    Write("fault.txt", kFault);
    // The length is given because a string made from the literal alone would end at the first zero
    // byte and leave the file empty.
    Write("bin.txt", std::string("\0\0", 2));
    Shell("\"$GRADE\" --reference model.txt --partial --format coderunner:t.json "
          "--format coderunner-combinator:c.json -- fault.txt");
    const Json t = Json::parse(Read("t.json"));
    ExpectShape(t, Fixture("coderunner-template.json"), "template");
    // Without --points the score is a share of 1: two checks of five.
    EXPECT_DOUBLE_EQ(t["fraction"].get<double>(), 0.4);
    // What the work printed before the fault, then the error as a last line in place of the
    // messages and the result it never reached.
    EXPECT_EQ(t["got"], "сумма\n1\nСтрока 3: Деление на ноль\n");
    EXPECT_EQ(t["expected"], "сумма\n1\n3\n6\nРезультат = 6\n");
    EXPECT_EQ(t["abort"], false);

    const Json c = Json::parse(Read("c.json"));
    ExpectShape(c, Fixture("coderunner-combinator.json"), "combinator");
    EXPECT_DOUBLE_EQ(c["fraction"].get<double>(), 0.4);
    // Row 0 is the table's heading, so row i holds check i, and five checks make six rows.
    EXPECT_EQ(c["testresults"][0], Json::parse(R"(["iscorrect","Что","Ожидалось","Получено"])"));
    ASSERT_EQ(c["testresults"].size(), 6u);
    EXPECT_EQ(c["testresults"][2], Json::parse(R"([1,"Сообщение 2","1","1"])"));
    // A message that was never sent leaves its last cell empty; the row itself stays, so the table
    // shows what was expected.
    EXPECT_EQ(c["testresults"][3], Json::parse(R"([0,"Сообщение 3","3",""])"));
    EXPECT_EQ(c["testresults"][5], Json::parse(R"([0,"Результат","6",""])"));
    EXPECT_EQ(c["prologuehtml"], "<p>ошибка: Строка 3: Деление на ноль (оценка 0.4)</p>");
    EXPECT_EQ(c["showdifferences"], true);

    // A work that cannot be read as text sets abort, unlike the program that failed while running
    // above, which is an ordinary graded answer.
    Shell("\"$GRADE\" --reference model.txt --format coderunner:t.json -- bin.txt");
    const Json aborted = Json::parse(Read("t.json"));
    EXPECT_EQ(aborted["abort"], true);
    EXPECT_EQ(aborted["fraction"], 0);
}

// The common JUnit schema: <testsuites> of <testsuite name tests failures errors skipped time
// timestamp hostname>, of <testcase name classname time>, each with at most one <failure> or
// <error> (message, type) and its <system-out>.
TEST_F(GradeFormats, JUnitXmlIsValidAgainstTheCommonSchema) {
#if !defined(RUSCRIPT_TEST_XML)
    GTEST_SKIP() << "no XML parser in this build (Qt)";
#else
    Write("model.txt", kReference);
    // The angle brackets must come back unchanged through the XML parser, in the name of the test
    // case.
    Write("class/a <b>.txt", kRight);
    Write("class/b.txt", kWrong);
    Write("class/c.txt", kFault);
    WriteBytes("class/d.txt", std::string("\0", 1));
    // XML 1.0 has no way to hold the ESC character, so it is expected as the text \e, while &, <,
    // > and the quote must return as themselves.
    Write("class/e.txt", "СООБЩИТЬ 'сумма' СООБЩИТЬ '\x1b]0;&<>\"'");
    Shell("\"$GRADE\" --reference model.txt --format junit:report.xml -- class");
    QFile file(QString::fromStdString((dir_ / "report.xml").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The names of the elements open now, outermost first; the last is the parent of whatever
    // starts next.
    std::vector<std::string> path;
    std::map<std::string, int> counts;
    std::vector<std::string> cases, kinds;
    // Reads the element the reader stands on, so it must be called before the next readNext. A
    // missing attribute is a failure and gives an empty string.
    auto attribute = [&](const char* name) {
        EXPECT_TRUE(xml.attributes().hasAttribute(name)) << path.back() << " " << name;
        return xml.attributes().value(name).toString().toStdString();
    };
    const std::map<std::string, std::string> parents = {
        {"testsuites", ""},      {"testsuite", "testsuites"}, {"testcase", "testsuite"},
        {"failure", "testcase"}, {"error", "testcase"},       {"system-out", "testcase"},
    };
    // atEnd is also true after a parse error, so a broken report ends the loop quietly; the
    // hasError check after it is what fails the test.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) path.pop_back();
        if (!xml.isStartElement()) continue;
        const std::string name = xml.name().toString().toStdString();
        ASSERT_TRUE(parents.count(name)) << name;
        // The parent is compared before the element is pushed. The ASSERT above it keeps at() from
        // throwing on an unknown name.
        EXPECT_EQ(path.empty() ? "" : path.back(), parents.at(name)) << name;
        path.push_back(name);
        ++counts[name];
        if (name == "testsuite" || name == "testsuites") {
            for (const char* count : {"tests", "failures", "errors"})
                EXPECT_TRUE(Integer(attribute(count))) << count;
            EXPECT_TRUE(Decimal(attribute("time")));
            EXPECT_FALSE(attribute("name").empty());
        }
        if (name == "testsuite") {
            // Of five works a is right, b and e are wrong (failures), and c, which stopped with a
            // fault, and d, which cannot be read, are errors.
            EXPECT_EQ(attribute("tests"), "5");
            EXPECT_EQ(attribute("failures"), "2");
            EXPECT_EQ(attribute("errors"), "2");
            EXPECT_EQ(attribute("skipped"), "0");
            EXPECT_TRUE(Shaped(attribute("timestamp"), "9999-99-99T99:99:99"));
            EXPECT_FALSE(attribute("hostname").empty());
        }
        if (name == "testcase") {
            cases.push_back(attribute("name"));
            EXPECT_EQ(attribute("classname"), "model.txt");
            EXPECT_TRUE(Decimal(attribute("time")));
        }
        if (name == "failure" || name == "error") {
            kinds.push_back(name + " " + attribute("type") + ": " + attribute("message"));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(counts["testsuites"], 1);
    EXPECT_EQ(counts["testsuite"], 1);
    // One for each work, the right and the unreadable ones too.
    EXPECT_EQ(counts["system-out"], 5);
    EXPECT_EQ(cases, (std::vector<std::string>{"class/a <b>.txt", "class/b.txt", "class/c.txt",
                                               "class/d.txt", "class/e.txt"}));
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "failure wrong: неверно: сообщение 3: ожидалось '3', получено '4'",
                         "error fault: ошибка: Строка 3: Деление на ноль",
                         "error unreadable: не читается: это не текст: в файле есть нулевой байт",
                         "failure wrong: неверно: сообщение 2: ожидалось '1', получено "
                         "'\\e]0;&<>\"'"}));
#endif
}

TEST_F(GradeFormats, TheClassPageAndTheListings) {
    Write("model.txt", kReference);
    // The slash in the closing tag splits this name: the work is "script>.txt" in a folder of its
    // own. Both the path and the message carry markup that must not reach the page as tags.
    Write("class/<script>alert(1)</script>.txt", "СООБЩИТЬ '<b>сумма</b>'");
    Write("class/fault.txt", kFault);
    Write("class/right.txt", kRight);
    // The page goes into a folder beside the listings, so that its links have to climb out with
    // "../" to reach them.
    std::filesystem::create_directory(dir_ / "page");
    Result r =
        Shell("\"$GRADE\" --reference model.txt --listing lists --format html:page/class.html "
              "-- class");
    const std::string page = Read("page/class.html");
    // The whole page is searched, so these two checks also forbid the page's own markup from using
    // a bare <script> or <b>.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;.txt"), std::string::npos);
    // A partial score in words has the decimal comma of the page's scores.
    Shell("\"$GRADE\" --reference model.txt --partial --format html:page/partial.html -- class");
    EXPECT_NE(Read("page/partial.html").find("(оценка 0,4)"), std::string::npos);
    // Each link leads to its listing, from the page's folder.
    std::vector<std::string> links;
    const std::string href = "href=\"";
    // Each turn moves past the href it found and takes the text up to the closing quote. Every
    // link on the page is collected, so one that is not to a listing would fail the comparison
    // below.
    for (size_t at = page.find(href); at != std::string::npos; at = page.find(href, at)) {
        at += href.size();
        links.push_back(page.substr(at, page.find('"', at) - at));
    }
    // Brackets and parentheses are percent-encoded, but the slash stays, since it separates
    // folders.
    EXPECT_EQ(links, (std::vector<std::string>{
                         "../lists/class/%3Cscript%3Ealert%281%29%3C/script%3E.listing.txt",
                         "../lists/class/fault.listing.txt", "../lists/class/right.listing.txt"}));
    // The file is compared whole. Its fourth line holds a time that changes from run to run, so it
    // is taken from the file itself here and its fixed beginning is checked separately below.
    EXPECT_EQ(Read("lists/class/fault.listing.txt"),
              "Работа: class/fault.txt\n"
              "Итог: ошибка: Строка 3: Деление на ноль\n"
              "Оценка: 0\n" +
                  Lines(Read("lists/class/fault.listing.txt"))[3] +
                  "\n" // steps and time
                  "\n"
                  "Ошибка: Строка 3: Деление на ноль\n"
                  "Что это значит: Делитель равен нулю, а на ноль делить нельзя; ноль в "
                  "отрицательной степени — то же деление на ноль.\n"
                  "\n"
                  "Программа:\n"
                  "     1 | СООБЩИТЬ 'сумма'\n"
                  "     2 | СООБЩИТЬ 1\n"
                  "     3 | x = 3 / 0\n"
                  "\n"
                  "Вывод (ожидалось | получено):\n"
                  "        1 = сумма | сумма\n"
                  "        2 = 1     | 1\n"
                  "        3 ≠ 3     | (нет)\n"
                  "        4 ≠ 6     | (нет)\n"
                  "Результат ≠ 6     | (нет)\n");
    EXPECT_EQ(
        Lines(Read("lists/class/fault.listing.txt"))[3].rfind("Выполнение: шагов 3, время ", 0),
        0u);
    EXPECT_EQ(r.status, 1);
}

// A spreadsheet in Russian reads decimal commas as numbers, and Cyrillic by the mark of UTF-8.
TEST_F(GradeFormats, TheRussianCsvAsLibreOfficeCalcReadsIt) {
    Write("model.txt", kReference);
    Write("class/иванов.txt", kWrong);
    Write("class/right.txt", kRight);
    // No --csv-dialect is given: the locale alone must choose semicolons, decimal commas and the
    // UTF-8 mark.
    Result r = Shell("LC_ALL=ru_RU.UTF-8 \"$GRADE\" --reference model.txt --partial --csv out.csv "
                     "-- class");
    const std::string csv = Read("out.csv");
    // The literal is in two pieces because the "f" of "file" is a hex digit and would otherwise be
    // read as part of \xBF.
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF"
                        "file;status;score;",
                        0),
              0u)
        << "Russian by the locale";
    // The three bytes of the mark are cut off, or they would stick to the first heading.
    auto records = testing_support::ParseCsv(csv.substr(3), ';');
    ASSERT_EQ(records.size(), 3u);
    // Latin letters come before Cyrillic ones here, so "right" is first; record 0 is the heading.
    EXPECT_EQ(records[1][0], "class/right.txt");
    EXPECT_EQ(records[2][0], "class/иванов.txt");
    EXPECT_EQ(records[2][2], "0,8");
    EXPECT_TRUE(Shaped(records[2][15], "9+") || Shaped(records[2][15], "9+,9"))
        << records[2][15]; // the time in milliseconds, to a tenth
#if !defined(RUSCRIPT_TEST_XML)
    GTEST_SKIP() << "no XML parser in this build (Qt)";
#else
    // The checks above need no LibreOffice and have already run by the time this skips.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed (CI installs it)";
    // As Calc imports it with the separator and the language a Russian user has.
    Result lo = Shell("soffice -env:UserInstallation=file://$PWD/profile --headless "
                      "--convert-to fods --infilter=CSV:59,34,76,1,,1049 --outdir lo out.csv "
                      ">/dev/null 2>&1; ls lo");
    ASSERT_EQ(lo.out, "out.fods\n");
    QFile file(QString::fromStdString((dir_ / "lo/out.fods").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<std::vector<std::pair<std::string, std::string>>> rows; // (kind, text) a cell
    const QString office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
    const QString table = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QStringLiteral("table-row")) rows.emplace_back();
        // name() leaves out the namespace prefix. A cell belongs to the row opened last; one
        // before the first row has nowhere to go.
        if (xml.name() != QStringLiteral("table-cell") || rows.empty()) continue;
        const std::string kind =
            xml.attributes().value(office, "value-type").toString().toStdString();
        const std::string value = xml.attributes().value(office, "value").toString().toStdString();
        // Calc may write equal neighbouring cells once with a repeat count. Without the attribute
        // toInt gives 0, which max turns into a single cell.
        const int repeated =
            std::max(1, xml.attributes().value(table, "number-columns-repeated").toInt());
        // This moves the reader to the end of the cell, so the attributes have to be read before
        // it.
        const std::string text =
            xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
        // Stops at the table's 18 columns, as a run of empty cells at the end of a row can be as
        // long as the sheet is wide.
        for (int i = 0; i < repeated && rows.back().size() < 18; ++i)
            rows.back().emplace_back(kind, kind == "float" ? value : text);
    }
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2][0], (std::pair<std::string, std::string>{"string", "class/иванов.txt"}));
    // "float" shows that Calc took "0,8" for a number; as text it would be "string". The stored
    // value has a point whatever the language.
    EXPECT_EQ(rows[2][2], (std::pair<std::string, std::string>{"float", "0.8"})); // the score
    EXPECT_EQ(rows[2][15].first, "float");                                        // the time
    EXPECT_EQ(rows[2][3].second, "неверно: сообщение 3: ожидалось '3', получено '4' (оценка 0,8)");
#endif
}
