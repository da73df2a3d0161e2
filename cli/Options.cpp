/*
 * Turns the arguments of ruscript-run into a checked Options, or into an answer that ends the
 * program at once. A table ties the spellings of an option to the function that stores its value,
 * and ReadCommandLine goes through argv with that table. Only afterwards are the operands counted
 * and the filled options tested against each other, so a conflict is found whatever order the
 * options came in.
 */
#include "cli/Options.h"

#include <array>
#include <string_view>

namespace cli {

// Nothing derives this text from kOptions or Conflict: a new row, a changed default or another
// forbidden pair has to be written in here by hand as well.
const char* const kHelpText =
    "Использование:\n"
    "  ruscript-run [ПАРАМЕТРЫ] ФАЙЛ   выполнить программу из ФАЙЛА\n"
    "  ruscript-run [ПАРАМЕТРЫ] -      выполнить программу со стандартного ввода\n"
    "\n"
    "  -e, --encoding auto|cp1251|utf-8  кодировка файла (заглавными буквами тоже); auto\n"
    "                                    (по умолчанию): UTF-8 или UTF-16 по метке порядка\n"
    "                                    байтов, UTF-8, если байты образуют UTF-8 и есть байт\n"
    "                                    >= 0x80, иначе CP1251\n"
    "  -t, --time-limit СЕКУНДЫ          прервать через СЕКУНДЫ после запуска (чтение файла\n"
    "                                    тоже в счёт)\n"
    "      --cpu-limit СЕКУНДЫ           прервать, когда выполнение (и чтение файла) займёт\n"
    "                                    СЕКУНДЫ процессорного времени; пока процесс\n"
    "                                    остановлен или ждёт, время не идёт\n"
    "  -q, --no-result                   не печатать строку результата\n"
    "      --trace                       перед каждым оператором писать в stderr\n"
    "                                    ФАЙЛ:СТРОКА: текст оператора\n"
    "      --vars                        после результата вывести все переменные\n"
    "      --check                       не выполнять, а проверить: все ошибки текста как\n"
    "                                    ФАЙЛ:СТРОКА: текст, предупреждения как\n"
    "                                    ФАЙЛ:СТРОКА: внимание: текст; код 1, если есть ошибки\n"
    "      --strict                      с --check: код 1 и при одних предупреждениях\n"
    "      --steps N                     прервать выполнение после N шагов (операторов\n"
    "                                    и повторений циклов)\n"
    "      --json                        итог одним объектом JSON на стандартный вывод:\n"
    "                                    сообщения, результат, ошибка, шаги, время\n"
    "      --counts                      после выполнения написать в stderr, сколько раз\n"
    "                                    выполнялись операторы каждой строки:\n"
    "                                    ФАЙЛ:СТРОКА: ЧИСЛО, по порядку строк\n"
    "  -h, --help                        эта справка\n"
    "      --version                     версия\n"
    "  --                                дальше только имя файла, даже если оно начинается\n"
    "                                    с - (сам - и после -- означает стандартный ввод;\n"
    "                                    файл с именем - пишется ./-)\n"
    "\n"
    "Значение параметра можно писать и слитно: --time-limit=5, -t5.\n"
    "С --check не бывает --json, --trace, --vars, --counts, --steps и -q, с --json —\n"
    "--trace, --counts и -q, --strict — только с --check.\n"
    "\n"
    "Текст программы не длиннее 2 147 483 646 байт (чуть меньше 2 ГиБ); файл длиннее\n"
    "дальше этой границы не читается.\n"
    "\n"
    "Коды выхода: 0 без ошибок, 1 ошибка в программе, 2 программу нельзя выполнить\n"
    "или её вывод нельзя записать, 130 выполнение прервано по Ctrl+C (SIGINT),\n"
    "143 сигналом SIGTERM, 129 сигналом SIGHUP. Сигнал, который был отключён при запуске\n"
    "(SIGINT у фонового задания), так и не действует. Вывод, который никто не читает, не\n"
    "задерживает остановку по времени или сигналу: недописанное пропадает, код — код\n"
    "остановки.\n";

namespace {

using Row = OptionRow<Options>;

// Gives ReadSeconds the signature a row's setter needs and fixes the field it fills; the problem
// it reports, if there is one, goes back unchanged.
Problem SetCpuLimit(std::string_view value, Options& options) {
    return ReadSeconds(value, options.cpuLimit);
}

// The element type and the count are deduced from the initializer, so a new option takes one more
// Row and no number to keep in step. The first three rows come from the shared command-line
// header, instantiated for this Options. --help, --version and -- have no row here.
const std::array kOptions = {
    kEncodingRow<Options>,
    kTimeLimitRow<Options>,
    kStepsRow<Options>,
    Row{{"", "--cpu-limit", Takes::Value}, SetCpuLimit},
    Row{{"-q", "--no-result"}, SetFlag<Options, &Options::printResult, false>},
    Row{{"", "--trace"}, SetFlag<Options, &Options::trace>},
    Row{{"", "--vars"}, SetFlag<Options, &Options::vars>},
    Row{{"", "--check"}, SetFlag<Options, &Options::check>},
    Row{{"", "--strict"}, SetFlag<Options, &Options::strict>},
    Row{{"", "--json"}, SetFlag<Options, &Options::json>},
    Row{{"", "--counts"}, SetFlag<Options, &Options::counts>},
};

// Options that would do nothing together: --check runs nothing, --json writes no text lines.
Problem Conflict(const Options& o) {
    // No field records that --steps was given, so a limit different from the default stands for
    // it: the default is the largest uint64_t, and --steps 1000 therefore counts as given.
    const bool steps = o.stepLimit != Options{}.stepLimit;
    // Each entry names a mode and an option it rules out. --vars is paired with --check alone,
    // because the JSON outcome has a place for the variables.
    const struct {
        bool mode;
        std::string_view modeName;
        bool other;
        std::string_view otherName;
    } pairs[] = {
        {o.check, "--check", o.json, "--json"},   {o.check, "--check", o.trace, "--trace"},
        {o.check, "--check", o.vars, "--vars"},   {o.check, "--check", o.counts, "--counts"},
        {o.check, "--check", steps, "--steps"},   {o.check, "--check", !o.printResult, "-q"},
        {o.json, "--json", o.trace, "--trace"},   {o.json, "--json", o.counts, "--counts"},
        {o.json, "--json", !o.printResult, "-q"},
    };
    // The first matching pair in table order is the one reported: --check --json --trace is
    // refused for --json with --check, though two more pairs match.
    for (const auto& pair : pairs)
        if (pair.mode && pair.other)
            return std::string(pair.otherName) + " нельзя сочетать с " + std::string(pair.modeName);
    // A dependency rather than an exclusion, so it does not fit the table: --strict needs the
    // other option present. Being tested last, it is reported only when no pair matched.
    if (o.strict && !o.check) return "--strict бывает только с --check";
    return std::nullopt;
}

} // namespace

Command<Options> ParseCommandLine(int argc, const char* const* argv) {
    Command<Options> command = ReadCommandLine(argc, argv, kOptions);
    // An answer such as the help needs no file, so it must leave before the operand checks, which
    // would turn it into a refusal.
    if (command.kind != CommandLine::Work) return command;
    if (command.operands.empty()) {
        command.Refuse("не указан файл программы");
    } else if (command.operands.size() > 1) {
        // Names the second operand only: for the operands a b c the message shows b.
        command.Refuse("лишний аргумент: " + command.operands[1]);
    } else {
        // A lone - is stored as it stands; ReadBytes takes that name for standard input.
        command.options.file = command.operands.front();
        if (auto problem = Conflict(command.options)) command.Refuse(*problem);
    }
    return command;
}

} // namespace cli
