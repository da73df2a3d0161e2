// ruscript-grade end to end, as a subprocess: a class of generated submissions, its lines, and
// its CSV and JSON reports parsed back and checked field by field.
#include <cstring>

#include "cli/GradeSupport.h"
#include "rtl/CodePage.h"

using testing_support::Result;

namespace {

using testing_support::Json;
using testing_support::kReference;
using testing_support::kRight;
using testing_support::kSanitized;
using testing_support::Lines;
using testing_support::Text;

// What a report says of one submission, as CSV fields (a JSON null is an empty field).
struct Row {
    // The order of these fields is a contract: RowOf, the fromCsv literal and the tables of
    // expected rows all fill a Row by position. The {} on each lets a table row stop early and
    // leave the rest empty. All are strings, so numbers are compared as the reports spell them.
    std::string file{}, status{}, score{}, verdict{}, difference{}, index{}, expected{}, got{},
        gotLine{}, faultCode{}, faultRuntimeError{}, faultLine{}, faultText{};
};

// A JSON record of the grader as the same fields as its CSV record.
Row RowOf(const Json& r) {
    // Both keys are looked up in a const object, which cannot add a missing one, so a record must
    // carry "difference" and "fault" even when they are null.
    const Json& d = r["difference"];
    const Json& f = r["fault"];
    // A null has no members to look up, so a missing difference or fault yields a null for each of
    // its fields, where indexing it by name would fail.
    auto at = [](const Json& object, const char* name) {
        return object.is_null() ? Json() : object[name];
    };
    // Two different lines are read here: the one in the difference goes to gotLine, the one in the
    // fault to faultLine.
    return {Text(r["file"]),         Text(r["status"]),           Text(r["score"]),
            Text(r["verdict"]),      Text(at(d, "what")),         Text(at(d, "index")),
            Text(at(d, "expected")), Text(at(d, "got")),          Text(at(d, "line")),
            Text(at(f, "code")),     Text(at(f, "runtimeError")), Text(at(f, "line")),
            Text(at(f, "text"))};
}

// Joining all fields into one string makes a failed comparison print both whole records. The
// separators keep a value that slipped into a neighbouring field from comparing equal.
std::string Describe(const Row& r) {
    return r.file + " | " + r.status + " | " + r.score + " | " + r.verdict + " | " + r.difference +
           " | " + r.index + " | " + r.expected + " | " + r.got + " | " + r.gotLine + " | " +
           r.faultCode + " | " + r.faultRuntimeError + " | " + r.faultLine + " | " + r.faultText;
}

using Grade = testing_support::GradeTest;

} // namespace

// Two gradings run in one shell command: the class against the reference's run, and the slow work
// against a text file. The table of rows is the single source of what is expected, first of the
// printed lines, then of each CSV and JSON record.
TEST_F(Grade, AClassAgainstAReference) {
    Write("model.txt", kReference);
    Write("class/right.txt", kRight);
    // WriteBytes puts the UTF-8 literal down unchanged, while files made with Write are ones the
    // runner takes as Cp1251 in a later test. The same program must be graded right in either
    // encoding with no -e given.
    WriteBytes("class/utf8.txt", kRight);                                // UTF-8, no mark
    WriteBytes("class/utf8-mark.txt", "\xEF\xBB\xBF" + kRight + "\r\n"); // with the mark
    // Only the third message is off, 4 for 3, so the difference must name message 3 and the line
    // that sent it, also 3. The right message and result after it must not hide it.
    Write("class/wrong.txt", "СООБЩИТЬ 'сумма'\r\nСООБЩИТЬ 1\r\nСООБЩИТЬ 4\r\nСООБЩИТЬ 6\r\n"
                             "РЕЗУЛЬТАТ = 6");
    Write("class/fault.txt", "СООБЩИТЬ 'сумма'\r\nСООБЩИТЬ 1\r\nx = 3 / 0");
    Write("class/loop.txt", "СООБЩИТЬ 'сумма'\r\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    // Few steps, each slow: the time runs out long before the steps. It is graded apart,
    // against the reference's output, so that only its own run meets the short limit.
    std::string sum = "1";
    // Steps count statements and rounds, not operations, so a round of this loop costs two steps
    // but 20000 additions. A million steps would take some ten thousand million additions, far
    // beyond the one second given.
    for (int i = 0; i < 20000; ++i)
        sum += " + 1";
    // A directory of its own keeps this work out of the first grading, which walks the whole of
    // "class".
    Write("slow/slow.txt", "ПОКА 1 ЦИКЛ x = " + sum + " КОНЕЦЦИКЛА");
    WriteBytes("expected.txt", "сумма\n1\n3\n6\nРезультат = 6\n");
    // Seven strings of 64 MB: beyond the address space given (all on one line, so that the
    // line does not depend on where the memory runs out). Not under the sanitizer, which takes
    // no limit.
    if (!kSanitized)
        Write("class/hog.txt", "s = 'x' i = 0 ПОКА i < 26 ЦИКЛ s = s + s i = i + 1 КОНЕЦЦИКЛА "
                               "a = s + 'a' b = s + 'b' c = s + 'c' d = s + 'd' e = s + 'e' "
                               "f = s + 'f' РЕЗУЛЬТАТ = 6");
    // The length is given because the data holds zero bytes: built from the bare literal, the
    // string would end after the first 8 of its 16 bytes and lose the zero that makes the file
    // binary.
    WriteBytes("class/binary.txt", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    WriteBytes("class/broken.txt", "\xEF\xBB\xBFx = 1\r\nРЕЗУЛЬТАТ = '\xE6'");
    // From here on the files lie in subdirectories, which are found only if the directory is
    // walked all the way down.
    Write("class/group/a.txt", kRight);
    // The upper-case extension must be accepted too. The last message, 6, is left out, so the
    // verdict gives the number of messages sent, 3, in place of a text that was got.
    Write("class/group/deeper/b.TXT", "СООБЩИТЬ 'сумма' СООБЩИТЬ 1 СООБЩИТЬ 3 РЕЗУЛЬТАТ = 6");
    // No expected row names this file, so grading it would break both the summary's total and the
    // record counts below.
    Write("class/group/notes.md", "not a submission");
    // A limit no right work comes near on any machine.
    Result r = Shell("\"$GRADE\" --reference model.txt -t 60 --steps 1000000 --memory " +
                     std::string(kSanitized ? "0" : "300") +
                     " -j 4 --csv out.csv --json out.json class missing.txt; "
                     "\"$GRADE\" --expected expected.txt -t 1 --steps 1000000 --csv slow.csv "
                     "--json slow.json slow >slow.txt");

    std::vector<Row> rows = {
        {"class/right.txt", "right", "1", "верно"},
        {"class/utf8.txt", "right", "1", "верно"},
        {"class/utf8-mark.txt", "right", "1", "верно"},
        {"class/group/a.txt", "right", "1", "верно"},
        {"class/wrong.txt", "wrong", "0", "неверно: сообщение 3: ожидалось '3', получено '4'",
         "message", "3", "3", "4", "3"},
        {"class/group/deeper/b.TXT", "wrong", "0",
         "неверно: сообщение 4: ожидалось '6', сообщений всего: 3", "message", "4", "6"},
        {"class/fault.txt", "fault", "0", "ошибка: Строка 3: Деление на ноль", "message", "3", "3",
         "", "", "", "2", "3", "Деление на ноль"},
        {"class/loop.txt", "steps", "0", "превышено число шагов", "message", "2", "1", "", "", "",
         "8", "2", "Выполнение прервано"},
        {"class/binary.txt", "unreadable", "0",
         "не читается: это не текст: в файле есть нулевой байт"},
        {"class/broken.txt", "unreadable", "0",
         "не читается: Неверная последовательность UTF-8 в строке 2"},
        {"missing.txt", "unreadable", "0", "не читается: нет такого файла"},
    };
    // Seven strings of 64 MB make 448 MB against the limit of 300, so the run must fail whichever
    // of them is the one refused. No message was sent before that, hence the difference at message
    // 1.
    if (!kSanitized)
        rows.push_back({"class/hog.txt", "fault", "0", "ошибка: Строка 1: Недостаточно памяти",
                        "message", "1", "сумма", "", "", "", "9", "1", "Недостаточно памяти"});
    std::vector<std::string> lines;
    for (const Row& row : rows)
        lines.push_back(row.file + ": " + row.verdict);
    // The total is taken before the slow row is added, since r.out holds only the first grading's
    // lines: 12 works, or 11 under the sanitizer.
    ExpectLines(r, lines, "4 из " + std::to_string(rows.size()) + " верно");
    // Faults, limits and unreadable works are results of the grading, told in the lines, so
    // standard error stays empty even with a missing file among the arguments.
    EXPECT_EQ(r.err, "");
    // A shell returns the status of its last command, so this is the slow grading's status: 1, as
    // its only work is not right.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Read("slow.txt"), "slow/slow.txt: превышено время\n0 из 1 верно\n");

    // sha256sum prints 64 hexadecimal digits and then the name; only the digits are kept, as a
    // hash worked out independently of the grader.
    const std::string sha = Lines(Shell("sha256sum class/right.txt").out).at(0).substr(0, 64);
    auto csv = Csv("out.csv");
    auto json = JsonLines("out.json");
    // Checked before the slow row joins the table, so that one record too many or too few in the
    // first pair of reports is noticed.
    ASSERT_EQ(csv.size(), rows.size());
    ASSERT_EQ(json.size(), rows.size());
    // Added only now, because the lines, the summary and the record counts above concern the first
    // grading alone.
    rows.push_back({"slow/slow.txt", "time", "0", "превышено время", "message", "1", "сумма", "",
                    "", "", "8", "1", "Выполнение прервано"});
    // merge moves over the entries whose names are not there yet. The slow work's name occurs in
    // neither first report, so nothing is dropped.
    csv.merge(Csv("slow.csv"));
    json.merge(JsonLines("slow.json"));
    for (const Row& want : rows) {
        SCOPED_TRACE(want.file);
        // Looking up a name the report lacks adds an empty record; the size check then ends the
        // test before any column of it is read.
        const std::vector<std::string>& c = csv[want.file];
        ASSERT_EQ(c.size(), 18u);
        // Column 6 is passed over, as Row has no field for it, so the columns from 7 on sit one
        // place further along than the fields they fill. Steps, hash and name bytes, in columns
        // 14, 16 and 17, are checked apart from Row.
        const Row fromCsv{c[0], c[1], c[2],  c[3],  c[4],  c[5], c[7],
                          c[8], c[9], c[10], c[11], c[12], c[13]};
        EXPECT_EQ(Describe(fromCsv), Describe(want));
        // Both reports are held against the same expected row, so they must agree with each other
        // as well.
        EXPECT_EQ(Describe(RowOf(json[want.file])), Describe(want));
        const bool ran = want.status != "unreadable" && want.file != "class/broken.txt";
        // A step count exists only for a work that ran: the column is empty and the JSON value is
        // no number for every unreadable one.
        EXPECT_EQ(!c[14].empty(), ran) << "steps";
        EXPECT_EQ(json[want.file]["steps"].is_number_unsigned(), ran);
        // The file with broken UTF-8 has a time but no steps, while the binary and the missing
        // file have neither.
        EXPECT_EQ(json[want.file]["timeMs"].is_number(), ran || want.file == "class/broken.txt");
        // The hash is of the file's bytes, so even a work that is not text has one; only the
        // missing file has none.
        EXPECT_EQ(c[16].size(), want.file == "missing.txt" ? 0u : 64u) << "sha256";
        EXPECT_EQ(Text(json[want.file]["sha256"]), c[16]);
    }
    // The loop saw only the hash's length and that both reports agree on it. Here its value is
    // held against sha256sum.
    EXPECT_EQ(csv["class/right.txt"][16], sha);
    EXPECT_EQ(csv["class/loop.txt"][14], "1000000"); // the limit: the step past it is not taken
}

// Four works differ from one expected text in one way each: not at all, in spaces, in how numbers
// are written, in a variable. Each set of options then decides which of these differences count.
TEST_F(Grade, AgainstExpectedTextInEveryMode) {
    // The text holds the two messages, the result line, and then the variables, which matter only
    // when --vars is given.
    WriteBytes("expected.txt", "итог: 6\nсреднее 0.333333333333333\nРезультат = готово\n"
                               "РЕЗУЛЬТАТ = 'готово'\nN = 3\n");
    // The variable is written n here and N in the expected text, so names have to match whatever
    // their case.
    const std::string tail = "\r\nn = 3\r\nРЕЗУЛЬТАТ = 'готово'";
    Write("exact.txt", "СООБЩИТЬ 'итог: 6'\r\nСООБЩИТЬ 'среднее ' + 1 / 3" + tail);
    // Spaces are added at the ends as well as in the middle, so the spaces mode must both trim and
    // squeeze: ' итог:  6 ' has to equal 'итог: 6'.
    Write("spaced.txt", "СООБЩИТЬ ' итог:  6 '\r\nСООБЩИТЬ 'среднее   ' + 1 / 3" + tail);
    // As numbers 6.0 equals 6, but 0.3333 is about 0.00003 short of a third: too far without a
    // tolerance, well within 1e-3.
    Write("rounded.txt", "СООБЩИТЬ 'итог: 6.0'\r\nСООБЩИТЬ 'среднее 0.3333'" + tail);
    // Messages and result are right and only n is 4 instead of 3, so this work is wrong only in
    // the cases with --vars.
    Write("other.txt", "СООБЩИТЬ 'итог: 6'\r\nСООБЩИТЬ 'среднее ' + 1 / 3\r\nn = 4\r\n"
                       "РЕЗУЛЬТАТ = 'готово'");
    // Only the first difference is told, though message 2 has extra spaces too, and the text got
    // is quoted with its spaces kept.
    const std::string spacedWrong =
        "spaced.txt: неверно: сообщение 1: ожидалось 'итог: 6', получено ' итог:  6 '";
    const std::string roundedWrong =
        "rounded.txt: неверно: сообщение 1: ожидалось 'итог: 6', получено 'итог: 6.0'";
    // In the numbers mode message 1 passes, so the first difference moves on to message 2.
    const std::string roundedStill = "rounded.txt: неверно: сообщение 2: ожидалось 'среднее "
                                     "0.333333333333333', получено 'среднее 0.3333'";
    // The lines are in the order of the files on the command line. No options and --compare exact
    // must give the same, and values are passed both after a space and after "=".
    struct Case {
        std::string args;
        std::vector<std::string> lines;
        int right;
    } cases[] = {
        {"", {"exact.txt: верно", spacedWrong, roundedWrong, "other.txt: верно"}, 2},
        {"--compare exact", {"exact.txt: верно", spacedWrong, roundedWrong, "other.txt: верно"}, 2},
        {"--compare spaces",
         {"exact.txt: верно", "spaced.txt: верно", roundedWrong, "other.txt: верно"},
         3},
        {"--compare=numbers",
         {"exact.txt: верно", "spaced.txt: верно", roundedStill, "other.txt: верно"},
         3},
        {"--compare numbers --tolerance 1e-3",
         {"exact.txt: верно", "spaced.txt: верно", "rounded.txt: верно", "other.txt: верно"},
         4},
        {"--vars --compare numbers --tolerance=1e-3",
         {"exact.txt: верно", "spaced.txt: верно", "rounded.txt: верно",
          "other.txt: неверно: переменная N: ожидалось 3, получено 4"},
         3},
        {"--vars=РЕЗУЛЬТАТ,n -j1",
         {"exact.txt: верно", spacedWrong, roundedWrong,
          "other.txt: неверно: переменная N: ожидалось 3, получено 4"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Shell("\"$GRADE\" --expected expected.txt " + c.args +
                         " exact.txt spaced.txt rounded.txt other.txt");
        ExpectLines(r, c.lines, std::to_string(c.right) + " из 4 верно");
        // Status 0 means that every work is right, which only the case with a tolerance and no
        // --vars reaches; a single wrong work makes it 1.
        EXPECT_EQ(r.status, c.right == 4 ? 0 : 1);
    }
}

// With --partial the score is the share of what matches: the reference gives four messages and a
// result, so each is worth 0.2.
TEST_F(Grade, PartialScoresAndReportsOnStandardOutput) {
    Write("model.txt", kReference);
    Write("right.txt", kRight);
    // Message 3 is wrong but those after it and the result still count, 4 of 5, or 0.8. Scoring
    // therefore does not stop at the first difference, though the verdict names only that one.
    Write("wrong.txt", "СООБЩИТЬ 'сумма' СООБЩИТЬ 1 СООБЩИТЬ 4 СООБЩИТЬ 6 РЕЗУЛЬТАТ = 6");
    // Two messages right, then a fault: the result of a run that did not end does not count.
    Write("fault.txt", "СООБЩИТЬ 'сумма' СООБЩИТЬ 1 РЕЗУЛЬТАТ = 6 x = y");
    Result r = Shell("\"$GRADE\" --reference model.txt --partial --csv - -j 1 right.txt "
                     "wrong.txt fault.txt");
    auto records = testing_support::ParseCsv(r.out); // in the order of the names
    // A header and three records. fault.txt comes first although it was named last, so the indexes
    // below follow the names, not the arguments.
    ASSERT_EQ(records.size(), 4u) << r.out;
    EXPECT_EQ(records[1][2], "0.4");
    EXPECT_EQ(records[1][3], "ошибка: Строка 1: Неизвестная переменная (оценка 0.4)");
    EXPECT_EQ(records[2][2], "1");
    EXPECT_EQ(records[3][2], "0.8");
    EXPECT_EQ(records[3][3], "неверно: сообщение 3: ожидалось '3', получено '4' (оценка 0.8)");
    // With the table on standard output the lines go to standard error.
    ExpectLines(r,
                {"right.txt: верно",
                 "wrong.txt: неверно: сообщение 3: ожидалось '3', получено '4' (оценка 0.8)",
                 "fault.txt: ошибка: Строка 1: Неизвестная переменная (оценка 0.4)"},
                "1 из 3 верно", true);
    // The lines move to standard error here as well and are thrown away, which leaves one record
    // and the summary on standard output.
    Result json = Shell("\"$GRADE\" --reference model.txt --json - right.txt 2>/dev/null");
    const std::vector<std::string> lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 2u) << json.out;
    EXPECT_EQ(Json::parse(lines[0])["status"], "right");
    // Comparing parsed values ignores the order of the keys, but a key added to the summary, or
    // one taken away, fails the test.
    EXPECT_EQ(Json::parse(lines[1])["summary"],
              Json::parse(R"({"total":1,"graded":1,"right":1,"score":1.0,"stopped":false})"));
    EXPECT_EQ(json.status, 0);
}

// A name is shown in every report as the lines show it: a newline as \n, a byte that is not
// UTF-8 as \xNN, a backslash doubled; the reports say its bytes too, and stay valid UTF-8.
TEST_F(Grade, FileNamesWithNewlinesQuotesAndBytesThatAreNotUtf8) {
    Write("model.txt", kReference);
    const struct {
        // The bytes are the whole path in hexadecimal, not just the part that was escaped: the
        // newline shows up as 0a, the backslash as 5c. Quotes, commas and semicolons need no
        // escape in the name itself; they try the quoting of the CSV and JSON.
        std::string name, shown, bytes; // bytes: "" when the name is shown as it is
    } names[] = {
        {"class/say \"hi\", ok.txt", "class/say \"hi\", ok.txt", ""},
        {"class/two\nlines.txt", "class/two\\nlines.txt", "636c6173732f74776f0a6c696e65732e747874"},
        {"class/semi;colon 'q'.txt", "class/semi;colon 'q'.txt", ""},
        {"class/\xC0\xC1.txt", "class/\\xc0\\xc1.txt", "636c6173732fc0c12e747874"},
        {"class/back\\slash.txt", "class/back\\\\slash.txt",
         "636c6173732f6261636b5c736c6173682e747874"},
    };
    // Every file holds the same right program, so a difference in the reports can come only from
    // the name.
    for (const auto& n : names)
        Write(n.name, kRight);
    Result r = Shell("\"$GRADE\" --reference model.txt --csv out.csv --json out.json -- class");
    EXPECT_EQ(r.status, 0) << r.err;
    auto csv = Csv("out.csv");
    auto json = JsonLines("out.json");
    const std::vector<std::string> lines = Lines(r.out);
    for (const auto& n : names) {
        SCOPED_TRACE(n.shown);
        // Records are keyed by the shown name. If one is absent the lookup gives an empty record,
        // and at() throws instead of reading past its end.
        EXPECT_EQ(csv[n.shown].at(1), "right");
        EXPECT_EQ(csv[n.shown].at(17), n.bytes);
        EXPECT_EQ(json[n.shown]["status"], "right");
        EXPECT_EQ(Text(json[n.shown]["fileBytes"]), n.bytes);
        EXPECT_NE(std::find(lines.begin(), lines.end(), n.shown + ": верно"), lines.end()) << r.out;
    }
    EXPECT_EQ(lines.size(), std::size(names) + 1); // each a line, and the summary
    // Counted after the lookups on purpose: a name reported under another spelling would by now
    // have a second entry, added by the lookup, and the count would be too high.
    EXPECT_EQ(csv.size(), std::size(names));
    EXPECT_EQ(json.size(), std::size(names));
    for (const std::string report : {"out.csv", "out.json", "out.txt"})
        EXPECT_TRUE(rtl::IsValidUtf8(Read(report))) << report;
}

// Each row is one command line that must be refused with status 2, its exact message and nothing
// on standard output.
TEST_F(Grade, UsageErrorsAndReferencesThatCannotRun) {
    Write("model.txt", kReference);
    Write("bad.txt", "СООБЩИТЬ 1\r\nx = 1 / 0");
    // As a reference this program meets the time limit in one row and the step limit in another;
    // the limits therefore hold for the reference's run as well as for the works.
    Write("loop.txt", "ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    Write("a.txt", kRight);
    std::filesystem::create_directory(dir_ / "empty");
    // This Row hides the one at the top of the file. usage is true for mistakes in the options
    // themselves; it is false where the options were understood but a file, the reference or a
    // report failed.
    struct Row {
        std::string args, err;
        bool usage = true; // followed by the line that points to --help
    } rows[] = {
        {"a.txt", "нужен --reference ФАЙЛ или --expected ФАЙЛ"},
        {"--reference model.txt --expected model.txt a.txt",
         "--expected нельзя сочетать с --reference"},
        {"--reference model.txt", "не указано ни одной работы"},
        {"--reference model.txt --compare fuzzy a.txt",
         "неизвестный способ сравнения: fuzzy (нужно exact, spaces или numbers)"},
        {"--reference model.txt -j 0 a.txt", "неверное число работ: 0 (нужно от 1 до 4096)"},
        {"--reference model.txt -t 0 a.txt", "неверное время: 0 (нужно число секунд больше нуля)"},
        {"--reference model.txt --steps=x a.txt",
         "неверное число шагов: x (нужно целое число больше нуля)"},
        {"--reference model.txt --memory -1 a.txt",
         "неверный объём памяти: -1 (нужно целое число МБ)"},
        {"--reference model.txt --tolerance -1 a.txt",
         "неверный допуск: -1 (нужно число не меньше нуля)"},
        {"--reference model.txt -e koi8 a.txt",
         "неизвестная кодировка: koi8 (нужно auto, cp1251 или utf-8)"},
        {"--reference model.txt --csv - --json - a.txt",
         "на стандартный вывод можно только один отчёт (здесь csv и json)"},
        {"--reference model.txt --vars=a,,b a.txt", "пустое имя в списке --vars"},
        {"--reference model.txt --partial=1 a.txt", "параметр --partial не принимает значения"},
        {"--reference model.txt --vars= a.txt", "после --vars не указано значение"},
        {"--reference model.txt --csv= a.txt", "после --csv не указано значение"},
        {"--reference model.txt --json '' a.txt", "после --json не указано значение"},
        {"--reference model.txt --format junit: a.txt", "пустое имя файла отчёта junit"},
        {"--reference model.txt --memory 10 a.txt",
         "неверный объём памяти: 10 (нужно 0 или не меньше 16 МБ: меньше ruscript-run не "
         "запускается)"},
        {"--reference model.txt --points 1e20 --format gradescope a.txt",
         "неверное число баллов: 1e20 (нужно число больше нуля и не больше 1000000000)"},
        {"--reference model.txt -j5x a.txt", "неверное число работ: 5x (нужно от 1 до 4096)"},
        {"--reference model.txt --bogus a.txt", "неизвестный параметр: --bogus"},
        {"--reference model.txt a.txt --csv", "после --csv не указано значение"},
        {"--reference bad.txt a.txt", "эталон bad.txt: ошибка: Строка 2: Деление на ноль", false},
        {"--reference nope.txt a.txt", "эталон nope.txt: не читается: нет такого файла", false},
        {"--reference loop.txt -t 0.2 --steps 1000000000000 a.txt",
         "эталон loop.txt: превышено время", false},
        {"--reference loop.txt --steps 10 a.txt", "эталон loop.txt: превышено число шагов", false},
        {"--reference model.txt --vars=q a.txt", "в эталоне нет переменной q", false},
        {"--expected nope.txt a.txt", "nope.txt: не удалось прочитать файл: нет такого файла",
         false},
        {"--reference model.txt empty", "не найдено ни одной работы (*.txt)", false},
        {"--reference model.txt --csv no/such/dir.csv a.txt",
         "не удалось открыть no/such/dir.csv: нет такого файла", false},
    };
    for (const auto& row : rows) {
        Result r = Shell("\"$GRADE\" " + row.args);
        // Standard error is compared whole, so exactly one mistake is told, with no further
        // message after it.
        EXPECT_EQ(r.err, "ruscript-grade: " + row.err + "\n" +
                             (row.usage ? "Справка: ruscript-grade --help\n" : ""))
            << row.args;
        // This holds even for a report that cannot be opened, so a report is opened before the
        // first work's line is written.
        EXPECT_EQ(r.out, "") << row.args;
        // Status 2 is kept apart from 1, which says that the grading took place and some work was
        // not right.
        EXPECT_EQ(r.status, 2) << row.args;
    }
    Result help = Shell("\"$GRADE\" --help");
    // Searching backwards from position 0 can match only at the start, so this tests how the help
    // begins and leaves the rest of it free.
    EXPECT_EQ(help.out.rfind("Использование:\n  ruscript-grade", 0), 0u);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(Shell("\"$GRADE\" --version").out, "ruscript-grade " RUSCRIPT_VERSION "\n");
}

// The options both programs take are read by one parser: the same values are taken, and the
// same mistakes said in the same words.
TEST_F(Grade, TheRunnersOptionsAreReadAsTheRunnerReadsThem) {
    Write("model.txt", kReference);
    Write("a.txt", kRight);
    WriteBytes("u.txt", kRight); // UTF-8
    // Graded against a text, no reference has to run, so the options under test act on the
    // submission alone.
    WriteBytes("expected.txt", "сумма\n1\n3\n6\nРезультат = 6\n");
    // Each entry must end in a five-character file name, which is cut off below to build the
    // expected line. 1e999 is beyond the range of a double and still has to be accepted as a time.
    for (const std::string options : {"-e UTF-8 u.txt", "--encoding=Cp1251 a.txt", "-ecp1251 a.txt",
                                      "-t 1e999 a.txt", "-t5 a.txt", "--steps=1000 a.txt"}) {
        Result run = Shell("\"$RUN\" " + options);
        EXPECT_EQ(run.status, 0) << options << ": " << run.err;
        Result grade = Shell("\"$GRADE\" --expected expected.txt " + options);
        const std::string file = options.substr(options.size() - 5);
        EXPECT_EQ(grade.out, file + ": верно\n1 из 1 верно\n") << options << ": " << grade.err;
    }
    // The file is named before these options because some of them lack their value, and a name
    // after them would be taken for it.
    for (const std::string options :
         {"-e koi8", "-t 0", "-t ' 1'", "-t nan", "-t ''", "--steps 0", "--steps=-1",
          "--time-limit=", "--bogus", "-t", "--steps", "-e", "--help=1"}) {
        Result run = Shell("\"$RUN\" a.txt " + options);
        Result grade = Shell("\"$GRADE\" --reference model.txt a.txt " + options);
        // The text from the first colon on leaves out the program's name, the one part that may
        // differ. Had the runner said nothing, substr would throw.
        const std::string said = run.err.substr(run.err.find(':'));
        EXPECT_EQ(run.status, 2) << options;
        EXPECT_EQ(grade.status, 2) << options;
        // Only the first line is compared, since the help line after it names the program again.
        // As said begins at the colon, the position of its newline is also the length to take.
        EXPECT_EQ(grade.err.substr(grade.err.find(':'), said.find('\n')),
                  said.substr(0, said.find('\n')))
            << options;
    }
}

// Out of descriptors or of memory, the grader says so in Russian and ends with 2: it used to
// write the system's English texts, or abort ("terminate called after throwing...").
TEST_F(Grade, ShortOfDescriptorsOrMemoryItSaysSoInRussian) {
    Write("model.txt", kReference);
    Write("a.txt", kRight);
    // Finds Latin letters left once the program and file names, which are Latin by right, have
    // been erased from a copy of the text. What remains of a Russian message has none, while an
    // English system text would.
    auto latin = [](std::string text) {
        for (const char* word : {"ruscript-grade", "ruscript-run", "model.txt", "a.txt"})
            for (size_t at; (at = text.find(word)) != std::string::npos;)
                text.erase(at, std::strlen(word));
        return text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
               std::string::npos;
    };
    // Three descriptors are taken by the standard streams, so only three are left for the
    // reference, the works and the pipes to their runs.
    Result files = Shell("ulimit -n 6; \"$GRADE\" --reference model.txt -j 1 a.txt");
    EXPECT_EQ(files.status, 2);
    EXPECT_NE(files.err.find("слишком много открытых файлов"), std::string::npos) << files.err;
    EXPECT_FALSE(latin(files.err)) << files.err;
    if (kSanitized) return;
    // The sizes, about 20, 40 and 60 MB, make memory run out at different moments or not at all.
    // With --memory 0 the grader sets no limit of its own, so the shell's is the one that bites.
    for (int kilobytes : {20'000, 40'000, 60'000}) {
        Result memory =
            Shell("ulimit -v " + std::to_string(kilobytes) +
                  "; \"$GRADE\" --reference model.txt --memory 0 -j 4 a.txt a.txt a.txt");
        // All works are right, so status 1 would be a false verdict, and a status above 128 would
        // mean that a signal such as that of abort ended the grader.
        EXPECT_TRUE(memory.status == 0 || memory.status == 2) << kilobytes << ": " << memory.err;
        EXPECT_FALSE(latin(memory.err)) << kilobytes << ": " << memory.err;
    }
}

// One work ends quickly, and its line or record is the write that fails. The grader must then stop
// at once, although endless runs are under way or waiting.
TEST_F(Grade, WritesThatFailStopAtOnce) {
    Write("model.txt", kReference);
    Write("a.txt", kRight);
    for (int i = 0; i < 4; ++i)
        Write("loops/l" + std::to_string(i) + ".txt", "ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    // The loops end only when the grading stops them.
    const std::string endless = " --steps 1000000000000";
    // before is what standard error holds ahead of the message. The options added at the end still
    // reach the grader, as a shell lets arguments follow a redirection.
    struct Row {
        std::string shell, err, before = "";
    } rows[] = {
        {"\"$GRADE\" --reference model.txt -t 60 -j 2 a.txt loops >/dev/full" + endless,
         "не удалось записать стандартный вывод: на диске нет места"},
        {"\"$GRADE\" --reference model.txt -t 60 a.txt loops --csv /dev/full" + endless,
         "не удалось записать /dev/full: на диске нет места"},
        {"\"$GRADE\" --reference model.txt -t 60 a.txt loops --json /dev/full >/dev/null" + endless,
         "не удалось записать /dev/full: на диске нет места"},
        // The line, on standard error then, is written before the record.
        {"\"$GRADE\" --reference model.txt -t 60 --json - a.txt loops >/dev/full" + endless,
         "не удалось записать стандартный вывод: на диске нет места", "a.txt: верно\n"},
    };
    for (const auto& row : rows) {
        // The endless runs are stopped with the grading: no timeout ends it (124).
        Result r = Shell("timeout 20 " + row.shell);
        EXPECT_EQ(r.err, row.before + "ruscript-grade: " + row.err + "\n") << row.shell;
        EXPECT_EQ(r.status, 2) << row.shell;
    }
    // Standard error, when it carries the lines, is checked too; so are help and version.
    EXPECT_EQ(Shell("timeout 20 \"$GRADE\" --reference model.txt --csv - a.txt loops -t 60 "
                    "2>/dev/full >/dev/null")
                  .status,
              2);
    // Short as these texts are, a write that fails must be noticed before the program ends with
    // success.
    EXPECT_EQ(Shell("\"$GRADE\" --help >/dev/full").status, 2);
    EXPECT_EQ(Shell("\"$GRADE\" --version >/dev/full").status, 2);
}

// A reader that goes away is a report that cannot be written: status 2 and the reason, whether
// SIGPIPE came ignored or not. The lines are more than a pipe holds, so a write must fail.
TEST_F(Grade, AClosedPipeIsAReportThatCannotBeWritten) {
    Write("model.txt", kReference);
    // A thousand lines of well over 100 bytes each make more than 100000 bytes, against the 65536
    // that a Linux pipe holds by default.
    const std::string name(100, 'w');
    for (int i = 0; i < 1000; ++i)
        Write("class/" + name + std::to_string(i) + ".txt", kRight);
    // An ignored signal stays ignored in the programs a shell starts, so the first round gives the
    // grader a failed write, and the second the signal's default action, which would kill it
    // without a word.
    for (const std::string trap : {"trap '' PIPE; ", ""}) {
        // PIPESTATUS has to be saved at once, as the next command overwrites it; the plain status
        // would be that of head. Only the last line of standard error is compared.
        Result r = Shell(trap + "\"$GRADE\" --reference model.txt -- class 2>e.txt | head -c 1 "
                                ">/dev/null; s=${PIPESTATUS[0]}; tail -n 1 e.txt >&2; exit $s");
        EXPECT_EQ(r.err, "ruscript-grade: не удалось записать стандартный вывод: читающая сторона "
                         "закрыла канал\n")
            << trap;
        EXPECT_EQ(r.status, 2) << trap;
    }
}

// The signal is sent once the two quick works are recorded and the three loops are running. The
// grader must then end the runs, keep what it has and report it as incomplete.
TEST_F(Grade, CtrlCEndsEveryRunAndKeepsWhatWasGraded) {
    Write("model.txt", kReference);
    Write("done/a1.txt", kRight); // before the loops in the order of names
    Write("done/a2.txt", kRight);
    // With -j 5 the three loops leave room for the quick works, so that all loops can be running
    // when the signal comes.
    for (int i = 0; i < 3; ++i)
        Write("loops/l" + std::to_string(i) + ".txt", "ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    // The statuses follow the shell's custom of 128 plus the signal's number: 2 for INT, 15 for
    // TERM, 1 for HUP.
    struct Row {
        std::string signal;
        int status;
    } rows[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.signal);
        // The runs are named by absolute paths, so that what is left of them can be found.
        // With job control a background job's SIGINT is not ignored.
        Result r = Shell("set -m; \"$GRADE\" --reference model.txt -t 60 --steps 1000000000000 -j "
                         "5 --csv out.csv "
                         "\"$PWD/done\" \"$PWD/loops\" >o.txt 2>e.txt & pid=$!\n"
                         "for i in $(seq 1200); do [ \"$(pgrep -c -P $pid)\" = 3 ] && "
                         "[ \"$(grep -c right out.csv)\" = 2 ] && break; sleep 0.05; done\n"
                         "echo \"running: $(pgrep -c -P $pid)\"\n"
                         "kill -" +
                         row.signal +
                         " $pid; wait $pid; s=$?\n"
                         "echo \"left: $(pgrep -c -f \"$PWD/loops\")\"; exit $s");
        // The wait is up to 1200 rounds of 0.05 s, a minute in all. It reads out.csv while the
        // grader works, so records must reach the file as works are finished. Nothing may be left
        // running on the loops' path afterwards.
        EXPECT_EQ(r.out, "running: 3\nleft: 0\n");
        EXPECT_EQ(r.status, row.status);
        const std::string quick = (dir_ / "done").string();
        std::vector<std::string> lines = Lines(Read("o.txt"));
        // Stops the test here if lines are missing, since the index and the sort below need all
        // three.
        ASSERT_EQ(lines.size(), 3u);
        // The loops that were cut short get no verdict: they count among the 5 works but not among
        // the 2 graded.
        EXPECT_EQ(lines[2], "проверка прервана: 2 из 2 проверенных верно (всего работ 5)");
        // The quick works run side by side and may end in either order. Only their two lines are
        // sorted, so that the summary is still checked to be last.
        std::sort(lines.begin(), lines.begin() + 2);
        EXPECT_EQ(lines[0], quick + "/a1.txt: верно");
        EXPECT_EQ(lines[1], quick + "/a2.txt: верно");
        auto csv = Csv("out.csv");
        // The interrupted report must still parse, with a record for each graded work and none for
        // the loops.
        EXPECT_EQ(csv.size(), 2u);
        EXPECT_EQ(csv[quick + "/a1.txt"].at(1), "right");
    }
}

// Large outputs and inputs must neither stall the grader nor blur the verdicts: long output that
// is right, long output with one slip, output without end, and a 200 MB file.
TEST_F(Grade, ManyMessagesEndlessOutputAndHugeFilesEachGetTheirStatus) {
    Write("model.txt", "i = 0\r\nПОКА i < 40000 ЦИКЛ СООБЩИТЬ i i = i + 1 КОНЕЦЦИКЛА");
    Write("many.txt", "i = 0 ПОКА i < 40000 ЦИКЛ СООБЩИТЬ i i = i + 1 КОНЕЦЦИКЛА");
    // The comparison adds 1 when i is 30000, so i goes from there to 30002 and 30001 is never
    // sent. Counting from 0, that is message 30002, the first difference expected below.
    Write("off.txt", "i = 0 ПОКА i < 40000 ЦИКЛ СООБЩИТЬ i i = i + 1 + (i = 30000) "
                     "КОНЕЦЦИКЛА");
    // Its first message is already wrong, yet the status must be that of the time limit, as the
    // run never ended by itself.
    Write("endless.txt", "ПОКА 1 ЦИКЛ СООБЩИТЬ 'строка' КОНЕЦЦИКЛА");
    // 200 MB in one comment: read, hashed and run, or stopped when its time is up (with the
    // reading, which the runner's own limit may not count, the grader's limit ends it).
    WriteBytes("huge.txt",
               "{" + std::string(200 << 20, 'x') + "}\r\n" +
                   testing_support::Cp("i = 0 ПОКА i < 40000 ЦИКЛ СООБЩИТЬ i i = i + 1 КОНЕЦЦИКЛА")
                       .Bytes());
    // The works that end are given all the time they could want; the endless one and the
    // huge one a short limit, against the reference's output (which then need not run).
    std::string expected;
    // The numbers 0 to 39999, one to a line, as the reference program would send them; the result
    // line added after them is empty because the program sets no result.
    for (int i = 0; i < 40000; ++i)
        expected += std::to_string(i) + "\n";
    WriteBytes("expected.txt", expected + "Результат = \n");
    Result r = Shell("\"$GRADE\" --reference model.txt -t 60 --steps 1000000000 many.txt off.txt; "
                     "\"$GRADE\" --expected expected.txt -t 3 --steps 1000000000 endless.txt "
                     "huge.txt");
    std::vector<std::string> lines = Lines(r.out);
    // Found by its name alone, as its verdict depends on the speed of the machine and its place on
    // which of the two works ends first.
    auto huge = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("huge.txt: ", 0) == 0;
    });
    ASSERT_NE(huge, lines.end()) << r.out;
    EXPECT_TRUE(*huge == "huge.txt: верно" || *huge == "huge.txt: превышено время") << *huge;
    // Kept before the line is erased, since erasing invalidates the iterator; the last summary
    // depends on it.
    const bool hugeRight = *huge == "huge.txt: верно";
    lines.erase(huge);
    // The first two lines come from works running side by side, so their order is not fixed. The
    // summary after them marks where the second grading's lines begin and must stay in place.
    std::sort(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "many.txt: верно",
                         "off.txt: неверно: сообщение 30002: ожидалось '30001', получено '30002'",
                         "1 из 2 верно", "endless.txt: превышено время",
                         std::string(hugeRight ? "1" : "0") + " из 2 верно"}));
}
