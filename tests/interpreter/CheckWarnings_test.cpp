// The check's warnings for the language's traps, which are no faults: a name the lexer splits
// at a keyword, a second "=" in an assignment, a loop whose condition cannot change, a string
// literal compared with a number; and none on correct programs.
#include <filesystem>
#include <gtest/gtest.h>

#include "RunSupport.h"
#include "interpreter/Check.h"

using namespace ruscript;
using namespace testing_support;

namespace {

// Each warning as "LINE:kind:text it is over", in the order of the text.
std::vector<std::string> Warnings(std::string_view utf8) {
    static const char* kinds[] = {"split", "equals", "loop", "string"};
    const AnsiString text = Cp(utf8);
    std::vector<std::string> out;
    for (const CheckWarning& w : CheckText(text.View()).Warnings)
        out.push_back(std::to_string(LineOfPos(text.View(), w.Start)) + ":" +
                      kinds[static_cast<int>(w.Kind)] + ":" +
                      Utf(text.View().substr(w.Start - 1, w.End - w.Start)));
    return out;
}

using W = std::vector<std::string>;

} // namespace

TEST(CheckWarnings, EachTrapIsWarnedOfWhereItStands) {
    struct Row {
        std::string text;
        W warnings;
    } rows[] = {
        // a name whose beginning the lexer reads as a keyword, where the text still runs
        {"сумма = 0\r\nиндекс = 1", {"2:split:индекс"}}, // сумма = 0 И НДЕКС = 1
        {"x = 1\r\nИНАЧ = 2", {"2:split:ИНАЧ"}},
        {"СООБЩИТЬ недоимка", {"1:split:недоимка"}},
        {"x = 1 ИЛИЯ", {"1:split:ИЛИЯ"}},
        {"x = 0 и1 = 2", {"1:split:и1"}},
        // where the reading is a fault, the fault's mark says it, and no warning
        {"ИМЯ = 1", {}},
        {"x = цель + 1", {}},
        // a second "=" in an assignment's right side compares; once, and not in parentheses
        {"a = b = c", {"1:equals:="}},
        {"a = b = c = d", {"1:equals:="}},
        {"a = 1 И b = c", {"1:equals:="}},
        {"a = (b = c)\r\nb = ЦЕЛ(c = 1)", {}},
        {"ЕСЛИ a = b ТОГДА КОНЕЦЕСЛИ", {}},
        // a loop whose body assigns no variable of its condition
        {"i = 0\r\nПОКА i < 3 ЦИКЛ\r\n  СООБЩИТЬ i\r\nКОНЕЦЦИКЛА", {"2:loop:i < 3"}},
        {"ПОКА НЕ готово ЦИКЛ КОНЕЦЦИКЛА", {"1:loop:НЕ готово"}},
        {"ПОКА a ЦИКЛ ПОКА b ЦИКЛ a = 1 КОНЕЦЦИКЛА КОНЕЦЦИКЛА", {"1:loop:b"}},
        {"ПОКА i < n ЦИКЛ n = n - 1 КОНЕЦЦИКЛА", {}},
        {"ПОКА I < 3 ЦИКЛ ЕСЛИ 1 ТОГДА ИНАЧЕ i = i + 1 КОНЕЦЕСЛИ КОНЕЦЦИКЛА", {}},
        {"ПОКА a ЦИКЛ ПОКА b ЦИКЛ a = 1 b = 0 КОНЕЦЦИКЛА КОНЕЦЦИКЛА", {}},
        {"ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА", {}},                       // no variable: endless on purpose
        {"ПОКА i < 3 ЦИКЛ x = = 1 КОНЕЦЦИКЛА", {}},           // not certain past a fault
        {"ПОКА i < 3 ЦИКЛ x = 1 ) i = i + 1 КОНЕЦЦИКЛА", {}}, // nor past a stray token
        {"ПОКА i < 3 ЦИКЛ\r\n  x = 1", {}},                   // nor in a loop never closed
        // a string literal compared with a number
        {"ЕСЛИ '5' > 3 ТОГДА КОНЕЦЕСЛИ", {"1:string:'5' > 3"}},
        {"x = 2 * 3 <> 'шесть'", {"1:string:2 * 3 <> 'шесть'"}},
        {"ЕСЛИ 'a' + 'b' = ЦЕЛ(x) ТОГДА КОНЕЦЕСЛИ", {"1:string:'a' + 'b' = ЦЕЛ(x)"}},
        {"x = 'a' = 1", {"1:string:'a' = 1", "1:equals:="}},
        {"ЕСЛИ x = 'да' ИЛИ '1' = '1' ИЛИ y > 2 ТОГДА КОНЕЦЕСЛИ", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Warnings(row.text), row.warnings) << row.text;
}

TEST(CheckWarnings, CorrectProgramsHaveNone) {
    const std::string programs[] = {
        // names that merely contain a keyword after their first letter
        "СЧЕТЕСЛИ = 1\r\nсумма_и = 2\r\nдни = 3\r\nРЕЗУЛЬТАТ = СЧЕТЕСЛИ + сумма_и + дни",
        // keywords followed by a blank, or by what no name can hold
        "a = 1 И 2\r\nb = НЕ a\r\nСООБЩИТЬ a ИЛИ b\r\nx = ЦЕЛ(2.5) + АБС(-1)",
        "ЕСЛИ a ТОГДА ИНАЧЕ КОНЕЦЕСЛИ; ПОКА 0 ЦИКЛ КОНЕЦЦИКЛА",
        // a statement's keyword glued to what follows reads as it was meant
        "ЕСЛИx > 1 ТОГДАy = 1 КОНЕЦЕСЛИ",
        // the programs the statements are defined by
        "i = 0 n = 0 ПОКА i < 4 ЦИКЛ ЕСЛИ i = 2 ТОГДА n = n + 10 ИНАЧЕ n = n + 1 КОНЕЦЕСЛИ "
        "i = i + 1 КОНЕЦЦИКЛА РЕЗУЛЬТАТ = n",
        "a = 1 b = 0 ЕСЛИ a > 0 ТОГДА ЕСЛИ b > 0 ТОГДА x = 1 ИНАЧЕ x = 2 КОНЕЦЕСЛИ ИНАЧЕ x = 3 "
        "КОНЕЦЕСЛИ РЕЗУЛЬТАТ = x",
        "x = 0 ЕСЛИ x > 0 ТОГДА a = 1 ИНАЧЕ a = 2 ИНАЧЕ a = 3 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = a",
        "ЕСЛИ 1 ТОГДА a = 1 ) b = 2 КОНЕЦЕСЛИ c = 3",
        "a = 5 ЕСЛИ a < 0 ТОГДА a = 0 КОНЕЦЕСЛИ РЕЗУЛЬТАТ = a",
        "n = 2\r\nПОКА n < 30 ЦИКЛ\r\n    простое = 1\r\n    d = 2\r\n"
        "    ПОКА d * d <= n И простое ЦИКЛ\r\n"
        "        ЕСЛИ n - d * ЦЕЛ(n / d) = 0 ТОГДА простое = 0 КОНЕЦЕСЛИ\r\n"
        "        d = d + 1\r\n    КОНЕЦЦИКЛА\r\n    ЕСЛИ простое ТОГДА СООБЩИТЬ n КОНЕЦЕСЛИ\r\n"
        "    n = n + 1\r\nКОНЕЦЦИКЛА\r\nРЕЗУЛЬТАТ = 'готово'",
    };
    for (const std::string& program : programs)
        EXPECT_EQ(Warnings(program), W{}) << program;
}

TEST(CheckWarnings, NoneOnTheExamplesAndTheBenchmarks) {
    namespace fs = std::filesystem;
    const fs::path source = RUSCRIPT_SOURCE_DIR;
    size_t files = 0;
    for (const fs::path& folder : {source / "examples", source / "bench" / "programs"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".txt" && ext != ".rus") continue;
            const std::string text = ReadFileBytes(entry.path()); // CP1251, as shipped
            const CheckResult check = CheckText(text);
            EXPECT_TRUE(check.Warnings.empty()) << entry.path();
            EXPECT_TRUE(check.Marks.empty()) << entry.path();
            ++files;
        }
    EXPECT_GE(files, 10u);
}

TEST(CheckWarnings, SayWhatTheTrapIs) {
    struct Row {
        std::string text;
        std::string said;
    } rows[] = {
        {"s = 0\r\nиндекс = 1", "индекс читается как И НДЕКС: назовите иначе"},
        {"x = 1 иней", "иней читается как И НЕ Й: назовите иначе"},
        {"a = b = c", "второе «=» сравнивает, а не присваивает: значением будет Истина или Ложь"},
        {"ПОКА i < n И i > Шаг И N ЦИКЛ КОНЕЦЦИКЛА",
         "условие цикла не изменится: тело цикла не присваивает значения ни одной из его "
         "переменных (i, n, Шаг)"},
        {"x = '5' > 3", "строка сравнивается с числом: строка будет прочитана как число"},
    };
    for (const Row& row : rows) {
        const AnsiString text = Cp(row.text);
        const CheckResult check = CheckText(text.View());
        ASSERT_EQ(check.Warnings.size(), 1u) << row.text;
        EXPECT_EQ(Utf(WarningText(text.View(), check.Warnings[0])), row.said) << row.text;
    }
}
