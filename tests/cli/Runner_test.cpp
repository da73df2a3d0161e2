// ruscript-run end to end, as a subprocess.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "TestSupport.h"
#include "rtl/Sanitizer.h"

namespace fs = std::filesystem;
using testing_support::Cp;

namespace {

// UTF-16 bytes of a text, little- or big-endian.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    // Each code unit gives two bytes, the low one first in little-endian order: 'ж', U+0436,
    // becomes 36 04, or 04 36 when bigEndian. A character outside the basic plane stays two
    // surrogate units. No byte-order mark is added, so a caller that wants one starts its text
    // with U+FEFF.
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// What one shell command left behind. The status stays -1 when the shell itself did not exit
// normally, a value no real exit code can equal.
struct Result {
    std::string out, err;
    int status = -1;
    // Compares all three fields, so a single EXPECT_EQ also fails on stray text in the stream a
    // test is not mainly about.
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Result. Without it a failed comparison would not show the texts in readable form.
void PrintTo(const Result& r, std::ostream* os) {
    *os << "{out \"" << r.out << "\", err \"" << r.err << "\", status " << r.status << "}";
}

// Waits (in the shell, at most a minute) until the runner $pid has the named pipe "fifo" open.
const std::string kUntilOpen = "for i in $(seq 6000); do ls -l /proc/$pid/fd 2>/dev/null | "
                               "grep -q \"$PWD/fifo\" && break; sleep 0.01; done; ";

class Runner : public testing::Test {
protected:
    void SetUp() override {
        // The programs run get SIGINT as it should be, whatever this process was started with
        // (a test driver may ignore it).
        std::signal(SIGINT, SIG_DFL);
        dir_ = fs::temp_directory_path() /
               ("ruscript-cli-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path path = dir_ / name;
        // Binary mode keeps the bytes as given, which matters to the tests of line ends and
        // UTF-16. The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a shell can read it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Takes what Cp returns, so the file holds CP1251 bytes; a plain std::string goes through the
    // other overload with its bytes untouched.
    fs::path Write(const std::string& name, const rtl::AnsiString& text) {
        return Write(name, text.Bytes());
    }

    // Runs `shell` with bash, in which $RUN is the runner, in the test's folder.
    Result Shell(const std::string& shell) {
        // The line goes into a script file instead of onto a command line, so its quotes and
        // dollar signs need no second round of escaping. The script is run by bash because some
        // tests read PIPESTATUS, which a plain sh may not have.
        Write("script.sh", "RUN='" RUSCRIPT_RUN_PATH "'\n" + shell + "\n");
        // These two names belong to the harness and are open while the script runs, so scripts
        // that redirect on their own use other names, such as o.txt and e.txt.
        std::string command = "cd '" + dir_.string() + "' && bash script.sh >out.txt 2>err.txt";
        // The value is a wait status, not an exit code, and has to be decoded with the W macros. A
        // runner killed by a signal still gives a normal exit of bash, with 128 plus the signal's
        // number: 134 for an abort.
        int raw = std::system(command.c_str());
        return {testing_support::ReadFileBytes(dir_ / "out.txt"),
                testing_support::ReadFileBytes(dir_ / "err.txt"),
                WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
    }

    // The runner with `args`; standard input is empty unless they give one of their own.
    Result Run(const std::string& args) {
        // A '<' anywhere in the arguments counts as a redirection. "- <folder" is therefore left
        // alone, while "p.txt" gets /dev/null, so that a runner that reads its input by mistake
        // meets the end of it and does not wait on the terminal.
        const bool input = args.find('<') != std::string::npos;
        return Shell("\"$RUN\" " + args + (input ? "" : " </dev/null"));
    }

    fs::path dir_;
};

} // namespace

TEST_F(Runner, MessagesFaultsAndResults) {
    struct Row {
        std::string program; // UTF-8, written to the file as CP1251
        std::string out, err;
        int status;
    } rows[] = {
        {"СООБЩИТЬ 'привет'\r\nРЕЗУЛЬТАТ = 2", "привет\nРезультат = 2\n", "", 0},
        {"a = 1\nb = 2\nc d", "Результат = \n", "p.txt:3: Ожидается оператор присваивания\n", 1},
        {"a = 1\rb c", "Результат = \n", "p.txt:2: Ожидается оператор присваивания\n", 1},
        {"x = 1\r\nРЕЗУЛЬТАТ = 5 y = 1 / 0", "Результат = 5\n", "p.txt:2: Деление на ноль\n", 1},
        {"\r\n'abc", "", "p.txt:2: Пропущен конец строки\n", 1},
        {"РЕЗУЛЬТАТ = 'a'\r\n)", "Результат = a\n", "p.txt:2: Неожиданный оператор\n", 1},
        {"ЕСЛИ 1 ТОГДА", "Результат = \n",
         "p.txt:1: В условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\"\n", 1},
        {"", "Результат = \n", "", 0},
    };
    for (const auto& row : rows) {
        // Every row overwrites the same file, which is why the expected errors can all name p.txt.
        Write("p.txt", Cp(row.program));
        EXPECT_EQ(Run("p.txt"), (Result{row.out, row.err, row.status})) << row.program;
    }
}

// Both streams go to one file here, so the order of the writes shows. The message has to be out
// before the fault is written, and the result line comes after both; a message held in a buffer
// until the end would land below the fault.
TEST_F(Runner, StandardOutputComesFirstWhenBothShareAFile) {
    Write("p.txt", Cp("СООБЩИТЬ 1\r\nx = y"));
    Result r = Shell("\"$RUN\" p.txt 2>&1");
    EXPECT_EQ(r.out, "1\np.txt:2: Неизвестная переменная\nРезультат = \n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Runner, Encodings) {
    struct Row {
        // The bytes go to the file as they are, so each row picks its own encoding. Output is
        // UTF-8 whatever the input was. Status 2 means the text could not be turned into a
        // program, and 1 that the program ran into a fault. The UTF-32 row gives its length, 8,
        // because a string built from the bare literal would end at the first zero byte.
        std::string bytes, args, out, err;
        int status;
    } rows[] = {
        {"РЕЗУЛЬТАТ = 'ж'", "p.txt", "Результат = ж\n", "", 0},             // UTF-8, found
        {"\xEF\xBB\xBFРЕЗУЛЬТАТ = 'ж'", "p.txt", "Результат = ж\n", "", 0}, // with a BOM
        {Cp("РЕЗУЛЬТАТ = 'ж'").Bytes(), "p.txt", "Результат = ж\n", "", 0}, // CP1251, found
        {Cp("РЕЗУЛЬТАТ = 'ж'").Bytes(), "-e cp1251 p.txt", "Результат = ж\n", "", 0},
        {"РЕЗУЛЬТАТ = 'ж'", "--encoding utf-8 p.txt", "Результат = ж\n", "", 0},
        {"РЕЗУЛЬТАТ = '\xE2\x80\x94'", "p.txt", "Результат = \xE2\x80\x94\n", "", 0}, // em dash
        {Cp("x = 1\r\nРЕЗУЛЬТАТ = 'ж'").Bytes(), "-e utf-8 p.txt", "",
         "p.txt:2: Неверная последовательность UTF-8 в строке 2\n", 2},
        {"a = 1\nb = 2\nc = '中'", "p.txt", "",
         "p.txt:3: Символ «中» (U+4E2D) в строке 3 нельзя записать в кодировке CP1251\n", 2},
        // With the byte-order mark the file is UTF-8, so a broken sequence is named, not run.
        {"\xEF\xBB\xBFx = 1\r\nРЕЗУЛЬТАТ = '\xE6'", "p.txt", "",
         "p.txt:2: Неверная последовательность UTF-8 в строке 2\n", 2},
        {"\xEF\xBB\xBFРЕЗУЛЬТАТ = 1", "-e cp1251 p.txt", "Результат = \n",
         "p.txt:1: Неожиданый символ\n", 1}, // asked for: the mark read as "п»ї"
        {"РЕЗУЛЬТАТ = 'ж'", "-e UTF-8 p.txt", "Результат = ж\n", "", 0}, // capitals too
        {"РЕЗУЛЬТАТ = 'ж'", "--encoding=Utf8 p.txt", "Результат = ж\n", "", 0},
        // UTF-16 as Windows Notepad saves "Юникод", in either byte order.
        {Utf16(u"\uFEFFx = 1\r\nРЕЗУЛЬТАТ = 'ж' + y", false), "p.txt", "Результат = \n",
         "p.txt:2: Неизвестная переменная\n", 1},
        {Utf16(u"\uFEFFРЕЗУЛЬТАТ = 'ж'", true), "p.txt", "Результат = ж\n", "", 0},
        {Utf16(u"\uFEFFx = 1\nРЕЗУЛЬТАТ = '中'", false), "p.txt", "",
         "p.txt:2: Символ «中» (U+4E2D) в строке 2 нельзя записать в кодировке CP1251\n", 2},
        {Utf16(u"РЕЗУЛЬТАТ = 1", false), "p.txt", "",
         "p.txt: похоже на UTF-16 без метки порядка байтов: сохраните файл в UTF-8 или в UTF-16 "
         "с меткой\n",
         2},
        {std::string("\xFF\xFE\0\0x\0\0\0", 8), "p.txt", "",
         "p.txt: кодировка UTF-32 не поддерживается: сохраните файл в UTF-8, UTF-16 или CP1251\n",
         2},
    };
    for (const auto& row : rows) {
        Write("p.txt", row.bytes);
        EXPECT_EQ(Run(row.args), (Result{row.out, row.err, row.status})) << row.args;
    }
}

TEST_F(Runner, StandardInput) {
    EXPECT_EQ(Shell("printf 'x = 1\\n\\ny z' | \"$RUN\" -"),
              (Result{"Результат = \n", "-:3: Ожидается оператор присваивания\n", 1}));
}

TEST_F(Runner, TimeLimitAndNoResult) {
    // The limit ends the endless loop; on a machine slow enough, the reading or the first line.
    Write("loop.txt", Cp("РЕЗУЛЬТАТ = 'идёт'\r\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    const Result timed = Run("-t 0.2 loop.txt");
    EXPECT_TRUE(timed == (Result{"Результат = идёт\n", "loop.txt:2: Выполнение прервано\n", 1}) ||
                timed == (Result{"Результат = \n", "loop.txt:1: Выполнение прервано\n", 1}) ||
                timed == (Result{"", "loop.txt: Выполнение прервано\n", 1}))
        << testing::PrintToString(timed);
    Write("p.txt", Cp("СООБЩИТЬ 1 РЕЗУЛЬТАТ = 2"));
    EXPECT_EQ(Run("-q p.txt").out, "1\n");
}

TEST_F(Runner, TimeLimitsOfEverySizeAndTheEndOfTheOptions) {
    Write("loop.txt", Cp("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    Write("-name.txt", Cp("РЕЗУЛЬТАТ = 'тире'"));
    Write("p.txt", Cp("РЕЗУЛЬТАТ = 1"));
    // A limit past what the clock can count used to stop the run at once; a huge one is none.
    for (const char* limit : {"1e10", "1e300", "1e400", "9.3e9"}) {
        Result r = Run(std::string("-t ") + limit + " p.txt");
        EXPECT_EQ(r.out, "Результат = 1\n") << limit;
        EXPECT_EQ(r.status, 0) << limit;
    }
    // The limit counts from the start: it may end the reading or the run.
    for (const char* args : {"-t 0.000001 loop.txt", "--time-limit=0.000001 loop.txt"}) {
        Result r = Run(args);
        EXPECT_TRUE(r.err == "loop.txt: Выполнение прервано\n" ||
                    r.err == "loop.txt:1: Выполнение прервано\n")
            << args << ": " << r.err;
        EXPECT_EQ(r.status, 1) << args;
    }
    Result dash = Run("-- -name.txt");
    EXPECT_EQ(dash.out, "Результат = тире\n");
    EXPECT_EQ(dash.status, 0);
    // "-" is standard input, after "--" too; a file named "-" is "./-".
    Write("-", Cp("РЕЗУЛЬТАТ = 'файл'"));
    EXPECT_EQ(Run("-- - <p.txt").out, "Результат = 1\n");
    EXPECT_EQ(Run("-- ./-").out, "Результат = файл\n");
    // A short option's value may be attached.
    EXPECT_EQ(Run("-t5 -ecp1251 p.txt").out, "Результат = 1\n");
}

TEST_F(Runner, OutputThatCannotBeWrittenStopsTheRun) {
    Write("m.txt", Cp("СООБЩИТЬ 1\r\nСООБЩИТЬ 2"));
    Result full = Shell("\"$RUN\" m.txt >/dev/full");
    EXPECT_EQ(full.err, "ruscript-run: не удалось записать вывод: на диске нет места\n");
    EXPECT_EQ(full.status, 2);
    // With SIGPIPE ignored, an endless run into a closed pipe ends as soon as a write fails.
    Write("endless.txt", Cp("ПОКА 1 ЦИКЛ СООБЩИТЬ 'строка' КОНЕЦЦИКЛА"));
    // SIGPIPE ignored by the caller or not, an endless run into a closed pipe ends as soon as
    // a write fails (not by the signal: 141).
    for (const std::string trap : {"trap '' PIPE; ", ""}) {
        Result pipe = Shell(trap + "timeout 20 \"$RUN\" endless.txt 2>e.txt | head -2; "
                                   "s=${PIPESTATUS[0]}; cat e.txt >&2; exit $s");
        EXPECT_EQ(pipe.out, "строка\nстрока\n") << trap;
        EXPECT_EQ(pipe.err,
                  "ruscript-run: не удалось записать вывод: читающая сторона закрыла канал\n")
            << trap;
        EXPECT_EQ(pipe.status, 2) << trap;
    }
}

// A reader that never reads, and a pipe already full: the run's first write waits. The time
// limit and the signals still end the run, with their own exit status; the output is said to
// be cut short.
TEST_F(Runner, ARunBlockedOnItsOutputStillEndsAtItsLimitAndOnSignals) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    Write("spam.txt", Cp("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА"));
    const Result cut{"", "spam.txt:1: Выполнение прервано\n"
                         "ruscript-run: вывод не дописан: его никто не читал\n"};
    // Descriptor 3 holds the pipe open for reading and is never read; the pipe is filled.
    const std::string fullPipe =
        "exec 3<>fifo; python3 -c \"import os\nfd = os.open('fifo', os.O_WRONLY | "
        "os.O_NONBLOCK)\ntry:\n    while True: os.write(fd, bytes(4096))\n"
        "except BlockingIOError: pass\"\n";
    // (A runner that does not stop is killed after a while: 137.)
    Result timed = Shell(fullPipe + "timeout -k 1 20 \"$RUN\" -t 0.5 spam.txt >fifo");
    EXPECT_TRUE(timed == (Result{cut.out, cut.err, 1}) ||
                timed == (Result{"", "spam.txt: Выполнение прервано\n", 1})) // still reading
        << testing::PrintToString(timed);
    // The signal is sent once the run's thread has started and no thread of the runner is
    // running: the run waits in its write.
    const std::pair<const char*, int> signals[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
    for (const auto& [signal, status] : signals) {
        Result r = Shell("set -m; " + fullPipe +
                         "\"$RUN\" spam.txt >fifo & pid=$!\n"
                         "for i in $(seq 6000); do [ $(ls /proc/$pid/task | wc -l) -ge 2 ] && "
                         "! grep -q '^State:.R' /proc/$pid/task/*/status && break; sleep 0.01; "
                         "done\nkill -" +
                         std::string(signal) +
                         " $pid\n"
                         "for i in $(seq 2000); do kill -0 $pid 2>/dev/null || break; sleep 0.01; "
                         "done; kill -KILL $pid 2>/dev/null; wait $pid");
        EXPECT_EQ(r, (Result{cut.out, cut.err, status})) << signal;
    }
}

// A run started with SIGINT ignored (as a background job of a shell without job control may
// be) leaves it ignored; SIGTERM still ends the run. SIGTERM is sent once SIGINT is no longer
// pending: a SIGINT taken would have been caught first, and given 130.
TEST_F(Runner, ASignalIgnoredByTheCallerStaysIgnored) {
    Write("loop.txt", Cp("СООБЩИТЬ 'пошёл'\r\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    Result r = Shell("trap '' INT; \"$RUN\" -t 60 loop.txt >o.txt 2>e.txt & pid=$!\n"
                     "for i in $(seq 6000); do [ -s o.txt ] && break; sleep 0.01; done\n"
                     "kill -INT $pid\n"
                     "for i in $(seq 6000); do grep -q '^ShdPnd:\\s*0*$' /proc/$pid/status && "
                     "break; sleep 0.01; done\n"
                     "kill -TERM $pid; wait $pid; s=$?; cat o.txt e.txt; exit $s");
    EXPECT_EQ(r, (Result{"пошёл\nРезультат = \nloop.txt:2: Выполнение прервано\n", "", 143}));
}

TEST_F(Runner, TraceAndVariables) {
    // The last line is made longer than the trace shows: "РЕЗУЛЬТАТ = i > 1 // " has 21
    // characters, so 39 of the 60 dashes fit before the cut at 60.
    Write("p.txt", Cp("i = 0   \r\nПОКА i < 2 ЦИКЛ\r\n  ЕСЛИ i = 1 ТОГДА с = 'один' КОНЕЦЕСЛИ\r\n"
                      "  i = i + 1 СООБЩИТЬ i\r\nКОНЕЦЦИКЛА\r\nРЕЗУЛЬТАТ = i > 1 // " +
                      std::string(60, '-')));
    Result r = Run("--trace --vars p.txt");
    // The variables come after the result line, with РЕЗУЛЬТАТ first, names in capitals and
    // strings in quotes.
    EXPECT_EQ(r.out, "1\n2\nРезультат = Истина\nРЕЗУЛЬТАТ = Истина\nI = 2\nС = 'один'\n");
    EXPECT_EQ(r.err, "p.txt:1: i = 0\n"
                     "p.txt:2: ПОКА i < 2 ЦИКЛ\n"
                     "p.txt:3: ЕСЛИ i = 1 ТОГДА с = 'один' КОНЕЦЕСЛИ\n"
                     "p.txt:4: i = i + 1 СООБЩИТЬ i\n"
                     "p.txt:4: СООБЩИТЬ i\n"
                     "p.txt:2: ПОКА i < 2 ЦИКЛ\n"
                     "p.txt:3: ЕСЛИ i = 1 ТОГДА с = 'один' КОНЕЦЕСЛИ\n"
                     "p.txt:3: с = 'один' КОНЕЦЕСЛИ\n"
                     "p.txt:4: i = i + 1 СООБЩИТЬ i\n"
                     "p.txt:4: СООБЩИТЬ i\n"
                     "p.txt:2: ПОКА i < 2 ЦИКЛ\n"
                     "p.txt:6: РЕЗУЛЬТАТ = i > 1 // " +
                         std::string(39, '-') + "\n"); // 60
    EXPECT_EQ(r.status, 0);
    // The trace goes between the messages, in the order of the run, when both share a file.
    Write("q.txt", Cp("СООБЩИТЬ 1\r\nСООБЩИТЬ 2"));
    EXPECT_EQ(Shell("\"$RUN\" --trace -q q.txt 2>&1").out,
              "q.txt:1: СООБЩИТЬ 1\n1\nq.txt:2: СООБЩИТЬ 2\n2\n");
    // After a fault the variables are as the run left them.
    Write("f.txt", Cp("a = 1\r\nb = a / 0"));
    // b is missing from the list because the division failed before anything was assigned to it.
    EXPECT_EQ(Run("--vars f.txt").out, "Результат = \nРЕЗУЛЬТАТ = ''\nA = 1\n");
}

// --counts: after the run, how often the statements of each line ran, in line order, on
// standard error after the fault; a ПОКА counts each reading of its condition.
TEST_F(Runner, CountsPerLine) {
    struct Case {
        const char* text;
        const char* args;
        Result expected;
    };
    const Case cases[] = {
        {"i = 0\r\nПОКА i < 3 ЦИКЛ\r\n  ЕСЛИ i = 1 ТОГДА\r\n    СООБЩИТЬ i\r\n  КОНЕЦЕСЛИ\r\n"
         "  i = i + 1\r\nКОНЕЦЦИКЛА",
         "--counts -q p.txt",
         {"1\n", "p.txt:1: 1\np.txt:2: 4\np.txt:3: 3\np.txt:4: 1\np.txt:6: 3\n", 0}},
        {"a = 1; b = 2\r\n\r\nc = a / 0\r\nd = 1",
         "--counts p.txt",
         {"Результат = \n", "p.txt:3: Деление на ноль\np.txt:1: 2\np.txt:3: 1\n", 1}},
        // The counts add up to the steps: those the limit let the run take.
        {"i = 0 ПОКА 1 = 1 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА",
         "--counts --steps 7 -q p.txt",
         {"", "p.txt:1: Выполнение прервано\np.txt:1: 7\n", 1}},
        {"", "--counts -q p.txt", {"", "", 0}},
    };
    for (const Case& c : cases) {
        Write("p.txt", Cp(c.text));
        EXPECT_EQ(Run(c.args), c.expected) << c.text;
    }
}

TEST_F(Runner, CheckWithoutRunning) {
    // Three lines with errors of different kinds, to show that the check goes on after each one.
    // The doubled "=" sits in a branch that a run would skip, and is found all the same.
    Write("bad.txt", Cp("СООБЩИТЬ 'не показать'\r\nx = (1 + 2\r\nЕСЛИ 0 ТОГДА y = = 1 КОНЕЦЕСЛИ\r\n"
                        "ИМЯ = 'a"));
    Result bad = Run("--check bad.txt");
    EXPECT_EQ(bad.out, "") << "nothing runs";
    EXPECT_EQ(bad.err, "bad.txt:2: Ожидается закрывающая скобка\n" // right after the 2
                       "bad.txt:3: Ожидается выражение\n"
                       "bad.txt:4: Неожиданный оператор — ИМЯ читается как И МЯ: назовите иначе\n"
                       "bad.txt:4: Пропущен конец строки\n"); // the last line: no CR after
    EXPECT_EQ(bad.status, 1);
    Write("good.txt", Cp("x = 1 СООБЩИТЬ x"));
    Result good = Run("--check good.txt");
    EXPECT_EQ(good.err + good.out, "");
    EXPECT_EQ(good.status, 0);
    // A file that cannot be read gives 2 under --check too, apart from the 1 for errors found in
    // the text.
    EXPECT_EQ(Run("--check missing.txt").status, 2);
}

TEST_F(Runner, CheckWarnsOfTrapsAndFailsOnThemOnlyWhenStrict) {
    Write("traps.txt", Cp("сумма = 0\r\nиндекс = 1\r\nПОКА сумма < 3 ЦИКЛ КОНЕЦЦИКЛА\r\nx = (1"));
    EXPECT_EQ(Run("--check traps.txt"),
              (Result{"",
                      "traps.txt:2: внимание: индекс читается как И НДЕКС: назовите иначе\n"
                      "traps.txt:3: внимание: условие цикла не изменится: тело цикла не "
                      "присваивает значения ни одной из его переменных (сумма)\n"
                      "traps.txt:4: Ожидается закрывающая скобка\n",
                      1}));
    Write("warned.txt", Cp("a = 1\r\nb = a = 1"));
    const std::string warning = "warned.txt:2: внимание: второе «=» сравнивает, а не "
                                "присваивает: значением будет Истина или Ложь\n";
    EXPECT_EQ(Run("--check warned.txt"), (Result{"", warning, 0}));
    // --strict changes the status and not the text, and below it is given before --check to show
    // that their order does not matter.
    EXPECT_EQ(Run("--check --strict warned.txt"), (Result{"", warning, 1}));
    Write("good.txt", Cp("x = 1 СООБЩИТЬ x"));
    EXPECT_EQ(Run("--strict --check good.txt"), (Result{"", "", 0}));
    EXPECT_EQ(Run("warned.txt"), (Result{"Результат = \n", "", 0})) << "a run warns of nothing";
}

TEST_F(Runner, SignalsStopTheRunAsCtrlCDoes) {
    // The stop may come at the message (line 2) or in the loop (line 3).
    Write("loop.txt", Cp("РЕЗУЛЬТАТ = 3\r\nСООБЩИТЬ 'пошёл'\r\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    const std::pair<const char*, int> signals[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
    for (const auto& [signal, status] : signals) {
        // No output of the round before may be taken for this one's.
        // With job control a background job's SIGINT is not ignored (SignalsIgnored...).
        Result r = Shell(
            "set -m; rm -f o.txt e.txt; \"$RUN\" -t 20 loop.txt >o.txt 2>e.txt & pid=$!; "
            "until grep -q . o.txt 2>/dev/null; do sleep 0.01; done; kill -" +
            std::string(signal) + " $pid; wait $pid; s=$?; cat o.txt; cat e.txt >&2; exit $s");
        EXPECT_EQ(r.out, "пошёл\nРезультат = 3\n") << signal;
        EXPECT_TRUE(r.err == "loop.txt:3: Выполнение прервано\n" ||
                    r.err == "loop.txt:2: Выполнение прервано\n")
            << signal << ": " << r.err;
        EXPECT_EQ(r.status, status) << signal;
    }
}

TEST_F(Runner, RunningOutOfMemoryIsAFaultNotACrash) {
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer cannot start in a limited address space";
#endif
    // The fault names the line of the "+" that could not get its memory, not the next one.
    Write("grow.txt", Cp("s = 'xxxxxxxx'\r\nПОКА 1 ЦИКЛ\r\n  s = s + s\r\nКОНЕЦЦИКЛА"));
    EXPECT_EQ(Shell("ulimit -v 300000; \"$RUN\" grow.txt"),
              (Result{"Результат = \n", "grow.txt:3: Недостаточно памяти\n", 1}));
}

// The time limit needs no thread of its own: where there is no memory for one, the run goes
// on as without a limit (it used to end with the system's English "Resource temporarily
// unavailable").
TEST_F(Runner, ATightAddressSpaceLeavesTheTimeLimitWorking) {
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer cannot start in a limited address space";
#endif
    Write("p.txt", Cp("СООБЩИТЬ 'да'\r\nРЕЗУЛЬТАТ = 1"));
    Write("loop.txt", Cp("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    EXPECT_EQ(Shell("ulimit -v 13000; \"$RUN\" -t 5 p.txt"),
              (Result{"да\nРезультат = 1\n", "", 0}));
    EXPECT_EQ(Shell("ulimit -v 13000; timeout 20 \"$RUN\" -t 0.2 loop.txt"),
              (Result{"Результат = \n", "loop.txt:1: Выполнение прервано\n", 1}));
}

// --counts keeps a count a line, whatever the text's bytes and however many statements it
// has: 100 MB of comment cost nothing more than the run itself (they used to cost 8 bytes
// each, and a copy of the text), and five million statements a few bytes a line (counted by
// statement, they used to outgrow this limit and lose every count past a million lines).
TEST_F(Runner, CountsCostAFewBytesALine) {
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer cannot start in a limited address space";
#endif
    Write("big.txt", "{" + std::string(100'000'000, 'x') +
                         "}\r\ni = 0\r\nПОКА i < 3 ЦИКЛ i = i + 1 "
                         "КОНЕЦЦИКЛА");
    EXPECT_EQ(Shell("ulimit -v 800000; \"$RUN\" -q --counts big.txt"),
              (Result{"", "big.txt:2: 1\nbig.txt:3: 7\n", 0}));
    std::string lines;
    for (int line = 0; line < 5'000'000; ++line)
        lines += "x = 1\r\n";
    Write("lines.txt", lines);
    EXPECT_EQ(Shell("ulimit -v 500000; \"$RUN\" -q --counts lines.txt 2>counts.txt; s=$?; "
                    "wc -l <counts.txt; tail -1 counts.txt; exit $s"),
              (Result{"5000000\nlines.txt:5000000: 1\n", "", 0}));
}

TEST_F(Runner, HostileInputEndsCleanlyUnderAMemoryLimit) {
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer cannot start in a limited address space";
#endif
    // Each used to end in an uncaught std::bad_alloc (exit 134).
    std::string marks;
    for (int line = 0; line < 3'000'000; ++line) // a mark for every line
        marks += ")\r\n";
    Write("marks.txt", marks);
    struct Row {
        std::string shell; // run with a limit on the address space, in kilobytes
        Result expected;
    } rows[] = {
        // Reading stops at the bound instead of taking all the memory there is.
        {"ulimit -v 3000000; \"$RUN\" - </dev/zero",
         {"", "-: текст программы слишком длинный\n", 2}},
        {"truncate -s 2200M big.txt; ulimit -v 6000000; \"$RUN\" big.txt",
         {"", "big.txt: текст программы слишком длинный\n", 2}},
        {"head -c 100000000 /dev/zero | tr '\\0' ' ' >blank.txt; ulimit -v 150000; "
         "\"$RUN\" blank.txt",
         {"", "blank.txt: недостаточно памяти, чтобы прочитать программу\n", 2}},
        // The first token, a name of 200 MB, cannot be had: the run's memory fault.
        {"head -c 200000000 /dev/zero | tr '\\0' a >name.txt; ulimit -v 700000; "
         "\"$RUN\" name.txt",
         {"Результат = \n", "name.txt:1: Недостаточно памяти\n", 1}},
        {"ulimit -v 60000; \"$RUN\" --check marks.txt",
         {"", "marks.txt: недостаточно памяти, чтобы проверить программу\n", 2}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shell("(" + row.shell + ") </dev/null"), row.expected) << row.shell;
}

TEST_F(Runner, TheTimeLimitCountsTheReadingToo) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Row {
        std::string shell;
        Result expected;
    } rows[] = {
        // A writer that never ends, and one that never comes.
        {"while :; do echo 'x = 1'; sleep 0.01; done | timeout 20 \"$RUN\" -t 0.5 -",
         {"", "-: Выполнение прервано\n", 1}},
        {"timeout 20 \"$RUN\" -t 0.3 fifo", {"", "fifo: Выполнение прервано\n", 1}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shell(row.shell), row.expected) << row.shell;
    // Ctrl+C stops a wait for a writer too, once the runner has the pipe open.
    EXPECT_EQ(Shell("set -m; \"$RUN\" fifo 2>e.txt & pid=$!; " + kUntilOpen +
                    "kill -INT $pid; wait $pid; s=$?; cat e.txt >&2; exit $s"),
              (Result{"", "fifo: Выполнение прервано\n", 130}));
}

TEST_F(Runner, ANamedPipeIsReadToItsEndHoweverLateItsWriterComes) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    Write("p.txt", Cp("СООБЩИТЬ 'поздно'\r\nРЕЗУЛЬТАТ = 7"));
    // The writer comes once the runner waits for it, and gives up after a while should nobody
    // read (opening the pipe would block).
    EXPECT_EQ(Shell("\"$RUN\" fifo & pid=$!; " + kUntilOpen +
                    "timeout 10 sh -c 'cat p.txt >fifo'; wait $pid"),
              (Result{"поздно\nРезультат = 7\n", "", 0}));
}

TEST_F(Runner, EveryWriteIsCheckedAndAFailureEndsWithTwo) {
    Write("endless.txt", Cp("ПОКА 1 ЦИКЛ x = 1 КОНЕЦЦИКЛА"));
    Write("fault.txt", Cp("x = y"));
    Write("bad.txt", Cp("x = (1"));
    const std::string full = "ruscript-run: не удалось записать вывод: на диске нет места\n";
    struct Row {
        // A lost write gives status 2 even where the program also had a fault, which alone would
        // give 1. ">&-" closes standard output altogether, which has a message of its own. In the
        // last row "2>&1" stands before ">/dev/null" so that only the trace goes into the pipe;
        // the other way round both streams would be thrown away.
        std::string shell;
        Result expected;
    } rows[] = {
        {"\"$RUN\" --help >/dev/full", {"", full, 2}},
        {"\"$RUN\" --version >/dev/full", {"", full, 2}},
        {"\"$RUN\" fault.txt >&-",
         {"",
          "fault.txt:1: Неизвестная переменная\n"
          "ruscript-run: не удалось записать вывод: стандартный вывод закрыт\n",
          2}},
        // Standard error full: nothing can be said, but the status says it.
        {"timeout 20 \"$RUN\" --trace endless.txt 2>/dev/full", {"", "", 2}},
        {"\"$RUN\" fault.txt 2>/dev/full", {"", "", 2}}, // nothing after the lost fault
        {"\"$RUN\" --check bad.txt 2>/dev/full", {"", "", 2}},
        // The trace into a pipe that was closed, with SIGPIPE ignored: the run stops at once.
        {"trap '' PIPE; timeout 20 \"$RUN\" --trace endless.txt 2>&1 >/dev/null | head -1 "
         ">/dev/null; exit ${PIPESTATUS[0]}",
         {"", "", 2}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shell(row.shell), row.expected) << row.shell;
}

TEST_F(Runner, CannotRun) {
    const std::string kSeconds = "конечное число секунд без пробелов";
    fs::create_directory(dir_ / "folder");
    struct Row {
        std::string args, err;
        int status;
    } rows[] = {
        {"", "ruscript-run: не указан файл программы\n", 2},
        {"--bogus x", "ruscript-run: неизвестный параметр: --bogus\n", 2},
        {"-e koi8 x", "ruscript-run: неизвестная кодировка: koi8 (нужно auto, cp1251 или utf-8)\n",
         2},
        {"-t -1 x", "ruscript-run: неверное время: -1 (нужно число секунд больше нуля)\n", 2},
        {"-t 0 x", "ruscript-run: неверное время: 0 (нужно число секунд больше нуля)\n", 2},
        {"-t nan x", "ruscript-run: неверное время: nan (нужно " + kSeconds + ")\n", 2},
        {"-t inf x", "ruscript-run: неверное время: inf (нужно " + kSeconds + ")\n", 2},
        {"-t 1,5 x", "ruscript-run: неверное время: 1,5 (нужно " + kSeconds + ")\n", 2},
        {"-t ' 1' x", "ruscript-run: неверное время:  1 (нужно " + kSeconds + ")\n", 2},
        {"--time-limit='1 ' x", "ruscript-run: неверное время: 1  (нужно " + kSeconds + ")\n", 2},
        {"-t", "ruscript-run: после -t не указано значение\n", 2},
        {"-t '' x", "ruscript-run: после -t не указано значение\n", 2},
        {"x -e", "ruscript-run: после -e не указано значение\n", 2},
        {"a b", "ruscript-run: лишний аргумент: b\n", 2},
        {"missing.txt", "missing.txt: не удалось прочитать файл: нет такого файла\n", 2},
        {"folder", "folder: не удалось прочитать файл: это папка, а не файл\n", 2},
        {"/dev/zero", "/dev/zero: не удалось прочитать файл: это устройство, а не файл\n", 2},
        {"- <&-", "-: не удалось прочитать файл: стандартный ввод закрыт\n", 2},
        {"- <folder", "-: не удалось прочитать файл: это папка, а не файл\n", 2},
        {"socket", "socket: не удалось прочитать файл: это сокет, а не файл\n", 2},
        {"--trace=yes x", "ruscript-run: параметр --trace не принимает значения\n", 2},
        {"--help=me", "ruscript-run: параметр --help не принимает значения\n", 2},
        {"--encoding= x", "ruscript-run: после --encoding не указано значение\n", 2},
        {"--time-limit=0 x", "ruscript-run: неверное время: 0 (нужно число секунд больше нуля)\n",
         2},
        {"--bogus=1 x", "ruscript-run: неизвестный параметр: --bogus=1\n", 2},
        {"-x", "ruscript-run: неизвестный параметр: -x\n", 2},
        {"-qv x", "ruscript-run: параметр -q не принимает значения\n", 2},
        // Options that would do nothing together.
        {"--check --json x", "ruscript-run: --json нельзя сочетать с --check\n", 2},
        {"--trace --check x", "ruscript-run: --trace нельзя сочетать с --check\n", 2},
        {"--check --vars x", "ruscript-run: --vars нельзя сочетать с --check\n", 2},
        {"--check --counts x", "ruscript-run: --counts нельзя сочетать с --check\n", 2},
        {"--check --steps 5 x", "ruscript-run: --steps нельзя сочетать с --check\n", 2},
        {"-q --check x", "ruscript-run: -q нельзя сочетать с --check\n", 2},
        {"--json --counts x", "ruscript-run: --counts нельзя сочетать с --json\n", 2},
        {"--json --no-result x", "ruscript-run: -q нельзя сочетать с --json\n", 2},
        {"--strict x", "ruscript-run: --strict бывает только с --check\n", 2},
    };
    const std::string socket = (dir_ / "socket").string();
    ASSERT_EQ(std::system(("python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('" +
                           socket + "')\"")
                              .c_str()),
              0);
    for (const auto& row : rows) {
        Result r = Run(row.args);
        const bool usage = row.err.rfind("ruscript-run: ", 0) == 0;
        EXPECT_EQ(r.err, row.err + (usage ? "Справка: ruscript-run --help\n" : "")) << row.args;
        EXPECT_EQ(r.status, row.status) << row.args;
        EXPECT_EQ(r.out, "") << row.args;
    }
    EXPECT_EQ(Run("--help").status, 0);
    EXPECT_EQ(Run("--version").out, "ruscript-run " RUSCRIPT_VERSION "\n");
}

TEST_F(Runner, EveryExampleRunsClean) {
    struct Row {
        std::string file, lastLine;
        // The number of lines printed before the result line.
        size_t messages;
    } rows[] = {
        {"factorial.txt", "Результат = 3628800", 0},
        {"primes.txt",
         "Результат = 2 3 5 7 11 13 17 19 23 29 31 37 41 43 47 53 59 61 67 71 73 79 83 89 97 ", 0},
        {"fibonacci.txt", "Результат = готово", 17},
        {"digits.txt", "Результат = 9 0 7 1 5 = 22", 0},
        {"countdown.txt", "Результат = старт!", 5},
        {"powers.txt", "Результат = 0.333333333333333", 3},
    };
    size_t seen = 0;
    // The first pass runs every example in the folder, so one that is added later is checked for a
    // clean run without a row in the table. The second pass checks the output of those that have
    // one.
    for (const auto& entry : fs::directory_iterator(RUSCRIPT_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".txt") continue;
        ++seen;
        Result r = Run("'" + entry.path().string() + "'");
        EXPECT_EQ(r.status, 0) << entry.path();
        EXPECT_EQ(r.err, "") << entry.path();
    }
    // Guards against a folder with too few examples, for which the loop above would pass without
    // checking anything.
    EXPECT_GE(seen, std::size(rows));
    for (const auto& row : rows) {
        Result r = Run("'" RUSCRIPT_EXAMPLES_DIR "/" + row.file + "'");
        EXPECT_EQ(r.status, 0) << row.file;
        EXPECT_EQ(r.err, "") << row.file;
        std::string expectedTail = row.lastLine + "\n";
        // Has to stop the test here: with shorter output the subtraction below would wrap round
        // and substr would throw.
        ASSERT_GE(r.out.size(), expectedTail.size()) << row.file;
        EXPECT_EQ(r.out.substr(r.out.size() - expectedTail.size()), expectedTail) << row.file;
        // One line more than the messages, for the result: fibonacci.txt with its 17 messages has
        // to print 18. This catches extra or missing lines that the comparison of the tail does
        // not see.
        EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')),
                  row.messages + 1)
            << row.file;
    }
}

// Under an address-space limit the lexer's memo may not be had, or may run out during the run:
// the run then reads the text again as it goes, at the speed it has without the memo, and ends
// as it would. (The memo's allocation used to be tried again at every token, which made such
// runs 40 to 100 times slower: over a minute for the first program.)
TEST_F(Runner, AMemoryLimitLeavesTheRunItsSpeed) {
#if defined(RUSCRIPT_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer cannot start in a limited address space";
#endif
    std::string lines; // 52 MB of statements, each read once
    for (int line = 0; line < 3'500'000; ++line)
        lines += "x = 1 + 2 * 3\r\n";
    Write("long.txt", lines);
    std::string skipped; // a false conditional of 2 MB, a thousand times
    for (int statement = 0; statement < 350'000; ++statement)
        skipped += "x = 1 ";
    Write("loop.txt", Cp("i = 0 ПОКА i < 1000 ЦИКЛ ЕСЛИ 0 ТОГДА " + skipped +
                         "КОНЕЦЕСЛИ i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = i"));
    struct Row {
        std::string shell;
        Result expected;
    } rows[] = {
        {"ulimit -v 400000; timeout 60 \"$RUN\" long.txt", {"Результат = \n", "", 0}},
        {"ulimit -v 400000; timeout 60 \"$RUN\" loop.txt", {"Результат = 1000\n", "", 0}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Shell("(" + row.shell + ") </dev/null"), row.expected) << row.shell;
}
