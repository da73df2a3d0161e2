// ruscript-grade as a subprocess, where it could do harm or grade right work wrong: reports
// over its inputs, student texts that could act on a terminal or a spreadsheet, a paused
// grader, few descriptors, trimmed expected files, huge values, every file found, the order
// of the records.
#include <set>
#include <sys/stat.h>

#include "cli/GradeSupport.h"
#include "rtl/CodePage.h"

using testing_support::Json;
using testing_support::kReference;
using testing_support::kRight;
using testing_support::kSanitized;
using testing_support::Lines;
using testing_support::ParseCsv;
using testing_support::Result;

namespace {

using GradeSafety = testing_support::GradeTest;

// The folder's files and their bytes, links as links; but the shell's own.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().lexically_relative(dir).string();
        if (name == "script.sh" || name == "out.txt" || name == "err.txt") continue;
        if (entry.is_symlink())
            files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = testing_support::ReadFileBytes(entry.path());
    }
    return files;
}

// A control byte but the ends of lines (LF, or CR LF as RFC 4180 has them).
bool HasControlBytes(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

} // namespace

TEST_F(GradeSafety, AReportOverAnInputOrAnotherReportIsRefusedAndNothingIsWritten) {
    Write("model.txt", kReference);
    Write("ivanov.txt", kRight);
    Write("petrov.txt", kRight);
    Write("class/a.txt", kRight);
    Write("w.txt", kRight);
    Write("w.listing.txt", kRight);
    WriteBytes("expected.txt", "сумма\n1\n3\n6\nРезультат = 6\n");
    std::filesystem::create_symlink("model.txt", dir_ / "link.csv");
    std::filesystem::create_symlink("later.csv", dir_ / "dangling.json");
    std::filesystem::create_symlink(dir_ / "later.csv", dir_ / "dangling.xml");
    const std::string kept = " (ничего не записано)";
    struct Row {
        std::string args, err;
    } rows[] = {
        // The CSV's name forgotten: the first work would have become the table.
        {"--reference model.txt --csv ivanov.txt petrov.txt",
         "нельзя писать отчёт csv в ivanov.txt: такой файл уже есть, и по имени он работа "
         "(*.txt); отчёт пишется в новый файл или в файл отчёта"},
        {"--json model.txt --reference model.txt ivanov.txt",
         "нельзя писать отчёт json в model.txt: это эталон model.txt"},
        {"--reference model.txt --csv out.csv --json out.csv ivanov.txt",
         "нельзя писать отчёт json в out.csv: туда же пишется отчёт csv"},
        {"--reference model.txt --csv new.csv --format junit:./new.csv ivanov.txt",
         "нельзя писать отчёт junit в ./new.csv: туда же пишется отчёт csv"},
        {"--expected expected.txt --format junit:expected.txt ivanov.txt",
         "нельзя писать отчёт junit в expected.txt: это ожидаемый вывод expected.txt"},
        {"--reference model.txt --format html:class/a.txt class",
         "нельзя писать отчёт html в class/a.txt: это работа class/a.txt"},
        {"--reference model.txt --csv link.csv ivanov.txt",
         "нельзя писать отчёт csv в link.csv: это эталон model.txt"},
        // Links that lead to a file yet to be made lead to the same one.
        {"--reference model.txt --json dangling.json --format junit:dangling.xml ivanov.txt",
         "нельзя писать отчёт junit в dangling.xml: туда же пишется отчёт json"},
        {"--reference model.txt --csv later.csv --json dangling.json ivanov.txt",
         "нельзя писать отчёт json в dangling.json: туда же пишется отчёт csv"},
        {"--reference model.txt --listing . -- w.txt w.listing.txt",
         "нельзя писать листинг в ./w.listing.txt: это работа w.listing.txt"},
    };
    const auto before = Snapshot(dir_);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        Result r = Shell("\"$GRADE\" " + row.args);
        EXPECT_EQ(r.err, "ruscript-grade: " + row.err + kept + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Snapshot(dir_), before);
    }
}

// Below the listing folder nothing is followed: a link or a pipe left there (by an earlier run,
// or unpacked with a class's archive) stops the grading, and nothing outside the folder is
// written; the folder itself may be a link.
TEST_F(GradeSafety, AListingIsWrittenOnlyInsideItsFolder) {
    Write("model.txt", kReference);
    Write("class/a.txt", kRight);
    WriteBytes("elsewhere/secret", "не трогать");
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "file-link/class");
    fs::create_symlink(dir_ / "elsewhere/secret", dir_ / "file-link/class/a.listing.txt");
    fs::create_directories(dir_ / "folder-link");
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "folder-link/class");
    fs::create_directories(dir_ / "pipe/class");
    ASSERT_EQ(::mkfifo((dir_ / "pipe/class/a.listing.txt").c_str(), 0600), 0);
    const std::string link =
        ": это символическая ссылка, а листинг пишется только внутрь папки листингов\n";
    const struct {
        std::string folder, err;
    } rows[] = {
        {"file-link", "не удалось записать file-link/class/a.listing.txt" + link},
        {"folder-link", "не удалось открыть папку folder-link/class" + link},
        {"pipe", "не удалось записать pipe/class/a.listing.txt: на его месте уже есть не обычный "
                 "файл (канал, устройство, папка)\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        Result r = Shell("\"$GRADE\" --reference model.txt --listing " + row.folder + " -- class");
        EXPECT_NE(r.err.find("ruscript-grade: " + row.err), std::string::npos) << r.err;
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Snapshot(dir_ / "elsewhere"),
                  (std::map<std::string, std::string>{{"secret", "не трогать"}}));
    }
    // The folder may be a link; an earlier listing's hard link (cp -al) keeps its text.
    fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "linked");
    fs::create_directories(dir_ / "elsewhere/class");
    fs::create_hard_link(dir_ / "elsewhere/secret", dir_ / "elsewhere/class/a.listing.txt");
    Result r = Shell("\"$GRADE\" --reference model.txt --listing linked -- class");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(Read("elsewhere/class/a.listing.txt"))[1], "Итог: верно");
    EXPECT_EQ(Read("elsewhere/secret"), "не трогать");
    EXPECT_EQ(Snapshot(dir_ / "elsewhere").size(), 2u) << "no file left over";
}

// A listing folder inside the class's folder is not searched for works: the class can be
// graded again with the same command.
TEST_F(GradeSafety, TheListingsOfAnEarlierRunAreNoWorks) {
    Write("model.txt", kReference);
    Write("class/a.txt", kRight);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        Result r = Shell("\"$GRADE\" --reference model.txt --listing class/разборы -- class");
        EXPECT_EQ(r.out, "class/a.txt: верно\n1 из 1 верно\n") << r.err;
        EXPECT_EQ(r.status, 0);
    }
    EXPECT_EQ(Lines(Read("class/разборы/class/a.listing.txt"))[1], "Итог: верно");
}

// A work's name may be near the longest a file's name can be: its listing's name is cut and
// marked, so that one such work neither stops the grading nor meets another's listing.
TEST_F(GradeSafety, WorksWithTheLongestNamesGetAListingEach) {
    Write("model.txt", kReference);
    std::string name;
    for (int i = 0; i < 123; ++i)
        name += "я"; // 246 bytes
    Write("class/" + name + "1.txt", kRight);
    Write("class/" + name + "2.txt", kRight);
    Result r = Shell("\"$GRADE\" --reference model.txt --listing lists -- class");
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> works;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "lists/class")) {
        const std::string listing = entry.path().filename().string();
        EXPECT_LE(listing.size(), 255u);
        EXPECT_EQ(listing.substr(listing.size() - 12), ".listing.txt");
        works.insert(Lines(testing_support::ReadFileBytes(entry.path()))[0]);
    }
    EXPECT_EQ(works, (std::set<std::string>{"Работа: class/" + name + "1.txt",
                                            "Работа: class/" + name + "2.txt"}));
}

TEST_F(GradeSafety, AWorkNamedLikeAnOptionIsAWorkAfterTheDoubleDash) {
    Write("w/model.txt", kReference);
    Write("w/--csv=model.txt", kRight);
    Write("w/a.txt", kRight);
    const std::string model = Read("w/model.txt");
    Result r = Shell("cd w && \"$GRADE\" --reference model.txt -- *.txt");
    EXPECT_EQ(r.out, "--csv=model.txt: верно\na.txt: верно\nmodel.txt: верно\n3 из 3 верно\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Without it the name is an option, which would write the table over the reference.
    Result bare = Shell("cd w && \"$GRADE\" --reference model.txt *.txt");
    EXPECT_EQ(bare.err, "ruscript-grade: нельзя писать отчёт csv в model.txt: это эталон "
                        "model.txt (ничего не записано)\n");
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(Read("w/model.txt"), model);
}

// OWASP's rule for CSV: a cell that begins with =, +, -, @, TAB or CR gets a ' before it.
TEST_F(GradeSafety, FormulaCellsAreDefusedInEitherDialect) {
    Write("model.txt", "СООБЩИТЬ 'x'");
    const struct {
        std::string file, message, cell;
    } works[] = {
        {"f1.txt", "=1+1", "'=1+1"},
        {"f2.txt", "+1", "'+1"},
        {"f3.txt", "-1", "'-1"},
        {"f4.txt", "@SUM(A1)", "'@SUM(A1)"},
        {"f5.txt", "=HYPERLINK(\"http://x.example\";\"click\")",
         "'=HYPERLINK(\"http://x.example\";\"click\")"},
        {"f6.txt", "' + ЦЕЛ(9/10) + '", "0"}, // a plain text stays as it is
        {"=1+1.txt", "x", ""},
    };
    for (const auto& w : works)
        Write(w.file, "СООБЩИТЬ '" + w.message + "'");
    for (const auto& [dialect, separator] : {std::pair{"rfc", ','}, std::pair{"ru", ';'}}) {
        SCOPED_TRACE(dialect);
        Shell(std::string("\"$GRADE\" --reference model.txt --csv-dialect ") + dialect +
              " --csv out.csv -- f*.txt =1+1.txt");
        std::string text = Read("out.csv");
        if (separator == ';') {
            ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
            text.erase(0, 3);
        }
        std::map<std::string, std::vector<std::string>> byFile;
        for (const auto& record : ParseCsv(text, separator))
            byFile[record.at(0)] = record;
        for (const auto& w : works) {
            const auto& record = byFile[w.file == "=1+1.txt" ? "'=1+1.txt" : w.file];
            ASSERT_EQ(record.size(), 18u) << w.file;
            EXPECT_EQ(record[8], w.cell) << w.file;
        }
    }
}

TEST_F(GradeSafety, ControlCharactersAreShownAsTextOnTheTerminalAndInReports) {
    Write("model.txt", "СООБЩИТЬ 'сумма'");
    // Erase the line, back to its start, "верно", and hide what follows.
    Write("esc.txt", "СООБЩИТЬ 'a\x1b[2K\x1b[1Gверно\x1b[8m'");
    Write("c1.txt", "СООБЩИТЬ 'до\xC2\x98после\tконец'");        // U+0098 is a CP1251 byte
    Write("class/\xE2\x80\xAEtxt.exe.txt", "СООБЩИТЬ 'сумма'");  // right to left from here
    Write("class/a\nb.txt", "СООБЩИТЬ 'сумма'");                 // a line of its own
    Write("class/не\xEF\xBF\xBEсимвол.txt", "СООБЩИТЬ 'сумма'"); // U+FFFE: no XML has it
    Result r = Shell("\"$GRADE\" --reference model.txt --csv out.csv --json out.json "
                     "--format html:out.html --format junit:out.xml -- esc.txt c1.txt class");
    EXPECT_EQ(r.out, "c1.txt: неверно: сообщение 1: ожидалось 'сумма', получено "
                     "'до\\u0098после\\tконец'\n"
                     "class/a\\nb.txt: верно\n"
                     "class/не\\ufffeсимвол.txt: верно\n"
                     "class/\\u202etxt.exe.txt: верно\n"
                     "esc.txt: неверно: сообщение 1: ожидалось 'сумма', получено "
                     "'a\\e[2K\\e[1Gверно\\e[8m'\n"
                     "3 из 5 верно\n");
    for (const std::string report : {"out.csv", "out.html", "out.xml"}) {
        EXPECT_FALSE(HasControlBytes(Read(report))) << report;
        EXPECT_EQ(Read(report).find("\xE2\x80\xAE"), std::string::npos) << report;
        EXPECT_EQ(Read(report).find("\xEF\xBF\xBE"), std::string::npos) << report;
    }
    EXPECT_NE(Read("out.csv").find("a\\e[2K\\e[1Gверно\\e[8m"), std::string::npos);
    // JSON holds the text itself, safely escaped; the name as the lines show it.
    auto json = JsonLines("out.json");
    EXPECT_EQ(json["esc.txt"]["difference"]["got"], "a\x1b[2K\x1b[1Gверно\x1b[8m");
    EXPECT_EQ(json.count("class/\\u202etxt.exe.txt"), 1u);
}

// Names that are not UTF-8 are written with \xNN escapes, and their bytes in hex beside them:
// two names that a lossy decoding would make one stay two, and every report is valid UTF-8.
TEST_F(GradeSafety, NamesThatAreNotUtf8GiveValidUtf8Reports) {
    Write("model.txt", kReference);
    Write("class/\xFF.txt", kRight);
    Write("class/\xFE.txt", kRight);
    Write("class/\xD0.txt", kRight); // a character cut short
    Result r = Shell("\"$GRADE\" --reference model.txt --csv out.csv --json out.json "
                     "--format junit:out.xml --format html:out.html -- class");
    EXPECT_EQ(r.out, "class/\\xd0.txt: верно\nclass/\\xfe.txt: верно\nclass/\\xff.txt: верно\n"
                     "3 из 3 верно\n");
    for (const std::string report : {"out.csv", "out.json", "out.xml", "out.html"})
        EXPECT_NO_THROW(Json(Read(report)).dump()) << report << " is not UTF-8";
    const auto csv = Csv("out.csv");
    ASSERT_EQ(csv.count("class/\\xff.txt"), 1u);
    EXPECT_EQ(csv.at("class/\\xff.txt")[17], "636c6173732fff2e747874"); // file_bytes
    EXPECT_EQ(csv.at("class/\\xfe.txt")[17], "636c6173732ffe2e747874");
    auto json = JsonLines("out.json");
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json["class/\\xd0.txt"]["fileBytes"], "636c6173732fd02e747874");
}

// The runs' time is the processor time they use: a grader stopped from outside (SIGSTOP) or by
// Ctrl+Z (SIGTSTP, which it passes on to its runs) for longer than their limit and its grace
// grades right work right. Each work prints enough to fill its pipe while the grader stands.
TEST_F(GradeSafety, APausedGraderGradesRightWorkRight) {
    if (kSanitized) GTEST_SKIP() << "under the sanitizer the works take longer than their limit";
    const std::string work = "i = 0\r\nПОКА i < 2000000 ЦИКЛ СООБЩИТЬ i i = i + 1 КОНЕЦЦИКЛА";
    Write("model.txt", work);
    for (int i = 0; i < 8; ++i)
        Write("class/w" + std::to_string(i) + ".txt", work);
    std::string lines;
    for (int i = 0; i < 8; ++i)
        lines += "class/w" + std::to_string(i) + ".txt: верно\n";
    for (const std::string signal : {"STOP", "TSTP"}) {
        SCOPED_TRACE(signal);
        // While the grader is stopped by SIGTSTP, so is every run: their states are read until
        // they all stand (a stop reaches each in its own time), once the grader's own does.
        const std::string states = "ps -o stat= --ppid $pid | cut -c1 | sort -u | tr '\\n' ' '";
        const std::string standing = signal == "STOP"
                                         ? "echo stopped\n"
                                         : "for i in $(seq 6000); do kill -0 $pid || break; "
                                           "[ \"$(cut -d' ' -f3 /proc/$pid/stat)\" = "
                                           "T ] && [ \"$(" +
                                               states +
                                               ")\" = 'T ' ] && break; sleep 0.01; "
                                               "done\n" +
                                               states + "; echo stopped\n";
        Result r = Shell(
            "set -m; \"$GRADE\" --reference model.txt -t 3 -j 8 -- class >o.txt "
            "2>e.txt & pid=$!\n"
            "for i in $(seq 6000); do kill -0 $pid || break; [ \"$(pgrep -c -P $pid)\" = 8 ] && "
            "break; "
            "sleep 0.01; done\n"
            "kill -" +
            signal + " $pid\n" + standing +
            "sleep 4.5\n" // longer than the limit and its grace: the pause itself
            // The shell may not know yet that the job goes on: its wait then
            // says 147 (stopped) at once, and is asked again.
            "kill -CONT $pid\n"
            "while wait $pid; s=$?; [ $s = 147 ]; do sleep 0.01; done\n"
            "cat o.txt e.txt; exit $s");
        EXPECT_EQ(r.out, (signal == "STOP" ? "" : "T ") + std::string("stopped\n") + lines +
                             "8 из 8 верно\n");
        EXPECT_EQ(r.status, 0);
    }
}

// The grader raises its descriptor limit to the hard one, runs no more works at once than fit
// (saying so), and never blames a work for what the machine lacks.
TEST_F(GradeSafety, AFewDescriptorsGradeEveryWorkRight) {
    Write("model.txt", kReference);
    std::string lines;
    for (int i = 10; i < 50; ++i) {
        Write("class/w" + std::to_string(i) + ".txt", kRight);
        lines += "class/w" + std::to_string(i) + ".txt: верно\n";
    }
    Result soft = Shell("ulimit -Sn 30; \"$GRADE\" --reference model.txt -j 64 -- class");
    EXPECT_EQ(soft.out, lines + "40 из 40 верно\n");
    EXPECT_EQ(soft.err, "");
    Result hard = Shell("ulimit -n 30; \"$GRADE\" --reference model.txt -j 64 -- class");
    EXPECT_EQ(hard.out, lines + "40 из 40 верно\n");
    EXPECT_EQ(hard.err, "ruscript-grade: одновременно выполняется работ: 2 вместо 64 — больше "
                        "не позволяет ограничение открытых файлов (30)\n");
    EXPECT_EQ(hard.status, 0);
}

// An editor may take the blank after an empty result away, or add empty lines at the end.
TEST_F(GradeSafety, ATrimmedExpectedFileIsTakenAsMeant) {
    Write("empty.txt", "СООБЩИТЬ 'сумма' СООБЩИТЬ 1");
    Write("six.txt", "СООБЩИТЬ 'сумма' СООБЩИТЬ 1 РЕЗУЛЬТАТ = 6");
    const struct {
        std::string expected, work;
    } rows[] = {
        {"сумма\n1\nРезультат =\n", "empty.txt"},
        {"сумма\n1\nРезультат =", "empty.txt"},
        {"сумма\r\n1\r\nРезультат =\r\n\r\n", "empty.txt"},
        {"сумма\n1\nРезультат = 6\n\n\n", "six.txt"},
        {"сумма\n1\n\n", "six.txt"}, // messages only
    };
    for (const auto& row : rows) {
        WriteBytes("expected.txt", row.expected);
        Result r = Shell("\"$GRADE\" --expected expected.txt -- " + row.work);
        EXPECT_EQ(r.out, row.work + ": верно\n1 из 1 верно\n") << row.expected;
    }
}

// A value and a message of 2^27 characters under the default memory limit: the runner writes
// them into its JSON in pieces, the grader compares them in pieces.
TEST_F(GradeSafety, HugeValuesAndMessagesUnderTheDefaultMemoryLimit) {
    if (kSanitized) GTEST_SKIP() << "no memory limit under the sanitizer";
    const std::string big = "i = 0\r\nПОКА i < 7 ЦИКЛ СООБЩИТЬ i i = i + 1 КОНЕЦЦИКЛА\r\n"
                            "s = 'x'\r\nj = 0\r\nПОКА j < 27 ЦИКЛ s = s + s j = j + 1 "
                            "КОНЕЦЦИКЛА\r\nСООБЩИТЬ s\r\nРЕЗУЛЬТАТ = 1";
    Write("big.txt", big);
    Write("work.txt", big);
    Result r = Shell("\"$GRADE\" --reference big.txt --vars -t 60 -- work.txt");
    EXPECT_EQ(r.out, "work.txt: верно\n1 из 1 верно\n") << r.err;
    EXPECT_EQ(r.status, 0);
    Result run = Shell("ulimit -v 1048576; \"$RUN\" --json --vars big.txt | wc -c");
    EXPECT_GT(std::stoull(run.out), 2 * (uint64_t{1} << 27)) << run.err;
}

// Four works each print 32 MiB: the grader keeps a few kilobytes of each. Its peak is read while
// it is still there: its JUnit report (longer than a pipe holds, the listing of a long program)
// goes to a named pipe that is read only after the summary line.
TEST_F(GradeSafety, TheGradersMemoryDoesNotGrowWithWhatTheWorksPrint) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer keeps freed memory";
    const std::string big = "s = 'x' i = 0 ПОКА i < 25 ЦИКЛ s = s + s i = i + 1 КОНЕЦЦИКЛА "
                            "СООБЩИТЬ s";
    Write("model.txt", "СООБЩИТЬ 1");
    for (int i = 0; i < 4; ++i)
        Write("w" + std::to_string(i) + ".txt", big);
    Write("long.txt", "{" + std::string(70000, 'x') + "}");
    Result r = Shell("mkfifo j.fifo\n"
                     "\"$GRADE\" --reference model.txt -j 4 -t 60 --format junit:j.fifo -- "
                     "w*.txt long.txt >o.txt & pid=$!\n"
                     "exec 3<j.fifo\n"
                     "for i in $(seq 12000); do grep -q '^[0-9]* из [0-9]* верно$' o.txt && "
                     "break; sleep 0.01; done\n"
                     "grep VmHWM /proc/$pid/status | tr -dc 0-9\n"
                     "cat <&3 >/dev/null; wait $pid");
    ASSERT_FALSE(r.out.empty()) << r.err;
    EXPECT_LT(std::stoull(r.out), 64u * 1024) << "KB at its peak";
    EXPECT_EQ(r.status, 1);
}

TEST_F(GradeSafety, EveryFileNamedOrFoundGetsARecord) {
    Write("model.txt", kReference);
    Write("class/right.txt", kRight);
    Write("class/dir.txt/inner.txt", kRight);
    std::filesystem::create_symlink("/dev/zero", dir_ / "class/zero.txt");
    std::filesystem::create_symlink("nowhere.txt", dir_ / "class/dangling.txt");
    ASSERT_EQ(::mkfifo((dir_ / "class/fifo.txt").c_str(), 0600), 0);
    Result r = Shell("\"$GRADE\" --reference model.txt --csv out.csv -- class missing.txt");
    EXPECT_EQ(r.out, "class/dangling.txt: не читается: ссылка никуда не ведёт\n"
                     "class/dir.txt: не читается: это папка, а не файл\n"
                     "class/dir.txt/inner.txt: верно\n"
                     "class/fifo.txt: не читается: это канал, а не обычный файл\n"
                     "class/right.txt: верно\n"
                     "class/zero.txt: не читается: это устройство, а не обычный файл\n"
                     "missing.txt: не читается: нет такого файла\n"
                     "2 из 7 верно\n");
    EXPECT_EQ(Csv("out.csv").size(), 7u);
}

TEST_F(GradeSafety, ScoresHaveAtMostFourDecimalPlaces) {
    WriteBytes("expected.txt", "1\n2\nРезультат = 3\n");
    Write("third.txt", "СООБЩИТЬ 1 СООБЩИТЬ 5 РЕЗУЛЬТАТ = 4");
    Write("two.txt", "СООБЩИТЬ 1 СООБЩИТЬ 2 РЕЗУЛЬТАТ = 4");
    Result r = Shell("\"$GRADE\" --expected expected.txt --partial --csv out.csv --json out.json "
                     "-- third.txt two.txt");
    EXPECT_EQ(r.out, "third.txt: неверно: сообщение 2: ожидалось '2', получено '5' (оценка "
                     "0.3333)\ntwo.txt: неверно: результат: ожидалось '3', получено '4' (оценка "
                     "0.6667)\n0 из 2 верно\n");
    auto csv = Csv("out.csv");
    EXPECT_EQ(csv["third.txt"][2], "0.3333");
    EXPECT_EQ(csv["two.txt"][2], "0.6667");
    auto json = JsonLines("out.json");
    EXPECT_EQ(json["third.txt"]["score"].dump(), "0.3333");
}

// Records go out in the order of the works' names whatever the number of runs at once; with
// --as-they-finish, as they are graded. A graded work waits for the one before it, and a stop
// still writes it.
TEST_F(GradeSafety, RecordsInTheOrderOfNamesOrAsTheyFinish) {
    Write("model.txt", kReference);
    for (const char* name : {"c.txt", "a.txt", "d.txt", "b.txt", "e.txt", "g.txt", "f.txt"})
        Write(std::string("class/") + name, kRight);
    Write("class/0.txt", "СООБЩИТЬ 'сумма' СООБЩИТЬ 2");
    Result one = Shell("\"$GRADE\" --reference model.txt -j 1 --csv one.csv -- class");
    Result many = Shell("\"$GRADE\" --reference model.txt -j 8 --csv many.csv -- class");
    EXPECT_EQ(one.out, many.out);
    EXPECT_EQ(Read("one.csv").substr(0, 200), Read("many.csv").substr(0, 200));
    EXPECT_EQ(Lines(one.out).front(),
              "class/0.txt: неверно: сообщение 2: ожидалось '1', получено '2'");

    Write("wait/a.txt", "ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"); // ends only when the grading is stopped
    Write("wait/b.txt", kRight);
    for (const std::string order : {"", "--as-they-finish"}) {
        SCOPED_TRACE(order);
        Result r = Shell("rm -rf lst out.csv\n" // what the round before left would end the waits
                         "\"$GRADE\" --reference model.txt -j 2 -t 600 --steps 1000000000000 " +
                         order +
                         " --listing lst --csv out.csv -- wait >o.txt & pid=$!\n"
                         "for i in $(seq 6000); do [ -f lst/wait/b.listing.txt ] && break; "
                         "sleep 0.01; done\n"
                         "[ -n \"" +
                         order +
                         "\" ] && for i in $(seq 6000); do grep -q b.txt out.csv && break; "
                         "sleep 0.01; done\n"
                         "echo \"before the stop: $(grep -c txt out.csv)\"\n"
                         "kill -TERM $pid; wait $pid; s=$?; cat o.txt; exit $s");
        EXPECT_EQ(r.out, "before the stop: " + std::string(order.empty() ? "0" : "1") +
                             "\nwait/b.txt: верно\n"
                             "проверка прервана: 1 из 1 проверенных верно (всего работ 2)\n");
        EXPECT_EQ(r.status, 143);
        EXPECT_EQ(Csv("out.csv").size(), 1u);
    }
}
