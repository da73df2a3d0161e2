/*
 * Turns the arguments into Options or into a refusal with its text. The table kOptions joins each
 * spelling to a setter, which checks one value and either stores it or returns what is wrong.
 * Rules that span several options wait for Incomplete, which runs after the whole line is read, so
 * the order of options does not matter to them. ParseCommandLine drives both steps and supplies
 * the one default that depends on the machine, the number of jobs.
 */
#include "cli/grade/Options.h"

#include <array>
#include <cstdlib>
#include <sched.h>
#include <string_view>
#include <thread>

#include "cli/grade/ReportFormats.h"

namespace grade {

// The defaults and limits quoted here (5 seconds, 100000000 steps, 1024 and 16 MB, 1e-9, 1 point)
// are typed into the text, not taken from Options.h, so a change there has to be repeated here.
const char* const kHelpText =
    "Использование:\n"
    "  ruscript-grade [ПАРАМЕТРЫ] --reference ФАЙЛ [--] РАБОТА...\n"
    "  ruscript-grade [ПАРАМЕТРЫ] --expected ФАЙЛ [--] РАБОТА...\n"
    "Выполняет каждую РАБОТУ (файл программы; в папке — все файлы *.txt, с вложенными\n"
    "папками) в отдельном процессе и сравнивает её сообщения и результат с эталоном.\n"
    "Пишите -- перед работами: тогда файл с именем вроде --csv=x.txt — тоже работа.\n"
    "\n"
    "      --reference ФАЙЛ        образцовое решение: выполняется один раз, его сообщения\n"
    "                              и результат должна дать каждая работа\n"
    "      --expected ФАЙЛ         ожидаемый вывод текстом, как его печатает ruscript-run:\n"
    "                              сообщения, строка \"Результат = ...\", после неё\n"
    "                              переменные (ИМЯ = ЗНАЧЕНИЕ), как их печатает --vars;\n"
    "                              пустые строки в конце файла — не сообщения\n"
    "      --vars[=ИМЯ,...]        сравнивать и конечные значения этих переменных\n"
    "                              (без списка: всех переменных эталона)\n"
    "      --compare exact|spaces|numbers\n"
    "                              exact (по умолчанию): текст в точности; spaces: пробелы\n"
    "                              по краям строки и их количество не важны; numbers: как\n"
    "                              spaces, а числа сравниваются как числа с --tolerance\n"
    "      --tolerance ЧИСЛО       допуск для numbers: |a - b| <= ЧИСЛО * max(1, |a|, |b|)\n"
    "                              (по умолчанию 1e-9)\n"
    "      --partial               оценка — доля совпавших сообщений (и результата,\n"
    "                              и переменных), а не 1 или 0\n"
    "  -t, --time-limit СЕКУНДЫ    процессорное время на одну работу (по умолчанию 5)\n"
    "      --steps N               шагов на одну работу (по умолчанию 100000000)\n"
    "      --memory МБ             адресное пространство одной работы (по умолчанию 1024;\n"
    "                              0 — без ограничения; иначе не меньше 16)\n"
    "  -j, --jobs N                сколько работ выполнять одновременно (по умолчанию\n"
    "                              по числу ядер; не больше, чем позволяет ulimit -n)\n"
    "  -e, --encoding auto|cp1251|utf-8\n"
    "                              кодировка работ, как у ruscript-run\n"
    "      --format ФОРМАТ[:ФАЙЛ]  отчёт в ФОРМАТЕ в ФАЙЛ (без файла — на стандартный\n"
    "                              вывод); можно несколько раз. Форматы: text (строки),\n"
    "                              csv, json (по объекту на строку), junit (XML),\n"
    "                              gradescope (results.json одной работы), classroom\n"
    "                              (строка result=... для GitHub Classroom), coderunner\n"
    "                              и coderunner-combinator (для Moodle CodeRunner, одна\n"
    "                              работа), html (страница класса)\n"
    "      --csv ФАЙЛ              то же, что --format csv:ФАЙЛ; - : на стандартный вывод\n"
    "      --json ФАЙЛ             то же, что --format json:ФАЙЛ\n"
    "      --csv-dialect ru|rfc    ru: UTF-8 с меткой, \";\" и десятичные запятые, как их\n"
    "                              читает таблица по-русски (по умолчанию, если язык\n"
    "                              системы русский); rfc: RFC 4180, \",\" и точки\n"
    "      --points N              баллы за верную работу в gradescope и classroom\n"
    "                              (по умолчанию 1)\n"
    "      --listing ПАПКА         разбор каждой работы текстом в ПАПКУ: программа,\n"
    "                              ожидаемое и полученное рядом, ошибка с пояснением\n"
    "      --as-they-finish        записи по мере готовности, а не по порядку имён\n"
    "  -h, --help                  эта справка\n"
    "      --version               версия\n"
    "  --                          дальше только работы (даже если имя начинается с -)\n"
    "\n"
    "Значение параметра можно писать и слитно: --time-limit=5, -t5.\n"
    "\n"
    "По строке на работу, по порядку имён: \"ФАЙЛ: верно\", \"неверно: ...\" (первое\n"
    "расхождение), \"ошибка: Строка N: ...\", \"превышено время\", \"превышено число шагов\",\n"
    "\"не читается: ...\", \"сбой: ...\"; затем итог \"N из M верно\". Когда отчёт идёт\n"
    "на стандартный вывод, эти строки идут в stderr. Управляющие символы в строках и\n"
    "отчётах показаны как \\e, \\n, \\xNN; ячейки CSV, которые начинаются с =, +, -, @,\n"
    "табуляции или CR, получают ' впереди, чтобы таблица не приняла их за формулы. Отчёт\n"
    "не пишется в файл эталона, ожидаемого вывода, работы или другого отчёта.\n"
    "\n"
    "Ctrl+C (SIGINT), SIGTERM и SIGHUP останавливают проверку: запущенные работы\n"
    "завершаются, проверенное остаётся в отчётах. Ctrl+Z (SIGTSTP) приостанавливает её\n"
    "вместе с работами; время работ, пока они стоят, не идёт.\n"
    "\n"
    "Коды выхода: 0 все работы верны, 1 не все, 2 ошибка в параметрах, эталон не\n"
    "выполняется без ошибки, отчёт нельзя записать или работу нельзя запустить,\n"
    "130 прервано по Ctrl+C (SIGINT), 143 сигналом SIGTERM, 129 сигналом SIGHUP.\n";

namespace {

using cli::Problem;
using cli::Takes;
using Row = cli::OptionRow<Options>;

// The spelling must match exactly, case included; an unknown word leaves the mode as it was.
Problem SetCompare(std::string_view value, Options& o) {
    if (value == "exact")
        o.compare = CompareMode::Exact;
    else if (value == "spaces")
        o.compare = CompareMode::Spaces;
    else if (value == "numbers")
        o.compare = CompareMode::Numbers;
    else
        return "неизвестный способ сравнения: " + std::string(value) +
               " (нужно exact, spaces или numbers)";
    return std::nullopt;
}
// Zero is accepted. The value is stored whatever --compare says, as the two may come in either
// order.
Problem SetTolerance(std::string_view value, Options& o) {
    auto number = cli::NumberIn(value);
    if (!number || *number < 0) return cli::Wrong("неверный допуск", value, "число не меньше нуля");
    o.tolerance = *number;
    return std::nullopt;
}
Problem SetMemory(std::string_view value, Options& o) {
    constexpr uint64_t kMostMb = uint64_t{1} << 40; // beyond it the bytes would not fit
    // The upper bound of 2^40 MB is 2^60 bytes, which a 64-bit count still holds after the
    // conversion.
    auto count = cli::WholeNumberIn(value, 0, kMostMb);
    if (!count) return cli::Wrong("неверный объём памяти", value, "целое число МБ");
    // Zero means no limit and so is let past the minimum: 0 and 16 are accepted, 1 to 15 refused.
    if (*count != 0 && *count < kLeastMemoryMb)
        return cli::Wrong("неверный объём памяти", value,
                          "0 или не меньше " + std::to_string(kLeastMemoryMb) +
                              " МБ: меньше ruscript-run не запускается");
    o.memoryMb = *count;
    return std::nullopt;
}
Problem SetJobs(std::string_view value, Options& o) {
    auto count = cli::WholeNumberIn(value, 1, kMostJobs);
    // The message spells out kMostJobs in figures, so the two change together. The same bound
    // makes the narrowing to unsigned below lossless.
    if (!count) return cli::Wrong("неверное число работ", value, "от 1 до 4096");
    o.jobs = static_cast<unsigned>(*count);
    return std::nullopt;
}
// --vars alone, or --vars=NAME,...
Problem SetVars(std::string_view list, Options& o) {
    // Set even without a list: `vars` with no names stands for all variables of the reference. A
    // repeated option adds its names to those already there.
    o.vars = true;
    if (list.empty()) return std::nullopt;
    // The test is <= and not <, so that an empty name after a last comma is seen. "a,b" gives "a"
    // at 0 and "b" at 2, then start is 4 and the loop ends; "a," comes round again with start 2,
    // finds an empty name and is refused.
    for (size_t start = 0; start <= list.size();) {
        // Without a further comma find gives npos, which min turns into the end of the list.
        size_t comma = std::min(list.find(',', start), list.size());
        std::string_view name = list.substr(start, comma - start);
        if (name.empty()) return "пустое имя в списке --vars";
        o.names.emplace_back(name);
        start = comma + 1;
    }
    return std::nullopt;
}

// The common end of --csv, --json and --format. Reports are appended, so several options, even of
// one format, add up in the order given. An empty file name is refused here, which covers
// "--format csv:" as well.
Problem AddReport(std::string format, std::string_view file, Options& o) {
    if (file.empty()) return "пустое имя файла отчёта " + format;
    o.reports.push_back({std::move(format), std::string(file)});
    return std::nullopt;
}
// The format's name is not looked up here, nor in SetJson, so "csv" and "json" must stay names
// that FindFormat knows: Incomplete uses its result without a test.
Problem SetCsv(std::string_view file, Options& o) {
    return AddReport("csv", file, o);
}
Problem SetJson(std::string_view file, Options& o) {
    return AddReport("json", file, o);
}
// FORMAT or FORMAT:FILE.
Problem SetFormat(std::string_view value, Options& o) {
    // Only the first colon divides, so a file name may hold more of them: "csv:a:b.csv" is format
    // "csv" and file "a:b.csv". Without a colon substr takes the whole value as the name.
    const size_t colon = value.find(':');
    const std::string_view name = value.substr(0, colon);
    // Refusing an unknown name before it is stored is what lets Incomplete dereference
    // FindFormat's result later.
    if (!FindFormat(name))
        return "неизвестный формат отчёта: " + std::string(name) + " (нужно " + FormatNames() + ")";
    if (colon == std::string_view::npos) return AddReport(std::string(name), "-", o);
    return AddReport(std::string(name), value.substr(colon + 1), o);
}
// The field stays empty unless the option is given; Incomplete tells by that whether a dialect was
// asked for.
Problem SetDialect(std::string_view value, Options& o) {
    if (value == "ru")
        o.csvDialect = CsvDialect::Russian;
    else if (value == "rfc")
        o.csvDialect = CsvDialect::Rfc;
    else
        return "неизвестный вид CSV: " + std::string(value) + " (нужно ru или rfc)";
    return std::nullopt;
}
Problem SetPoints(std::string_view value, Options& o) {
    auto number = cli::NumberIn(value);
    // Written as !(x > 0) and not x <= 0 so that a NaN, for which every comparison is false, would
    // be refused too.
    if (!number || !(*number > 0) || *number > 1e9)
        return cli::Wrong("неверное число баллов", value,
                          "число больше нуля и не больше 1000000000");
    o.points = *number;
    // The value alone cannot show that the option was used, because 1 is also the default;
    // Incomplete needs to know.
    o.pointsGiven = true;
    return std::nullopt;
}

// One row an option: short and long spelling, whether it takes a value, and the setter. A new
// option needs a row here and a line in kHelpText. --vars takes its value only after "=", because
// its list may be left out and the next argument may be a work. The first three rows come
// ready-made from the cli code.
const std::array kOptions = {
    cli::kEncodingRow<Options>,
    cli::kTimeLimitRow<Options>,
    cli::kStepsRow<Options>,
    Row{{"", "--reference", Takes::Value}, cli::SetText<Options, &Options::reference>},
    Row{{"", "--expected", Takes::Value}, cli::SetText<Options, &Options::expected>},
    Row{{"", "--vars", Takes::ValueAfterEquals}, SetVars},
    Row{{"", "--compare", Takes::Value}, SetCompare},
    Row{{"", "--tolerance", Takes::Value}, SetTolerance},
    Row{{"", "--partial"}, cli::SetFlag<Options, &Options::partial>},
    Row{{"", "--memory", Takes::Value}, SetMemory},
    Row{{"-j", "--jobs", Takes::Value}, SetJobs},
    Row{{"", "--csv", Takes::Value}, SetCsv},
    Row{{"", "--json", Takes::Value}, SetJson},
    Row{{"", "--format", Takes::Value}, SetFormat},
    Row{{"", "--csv-dialect", Takes::Value}, SetDialect},
    Row{{"", "--points", Takes::Value}, SetPoints},
    Row{{"", "--listing", Takes::Value}, cli::SetText<Options, &Options::listing>},
    Row{{"", "--as-they-finish"}, cli::SetFlag<Options, &Options::asTheyFinish>},
};

// The cores this process may run on (fewer than the machine's under taskset or a container).
unsigned Cores() {
    cpu_set_t set;
    // The call can fail, for one when the kernel's CPU mask is larger than cpu_set_t; the count of
    // hardware threads is used then. That count may be 0 when unknown, and at least one job is
    // needed.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// What the whole command line must hold, once every option has been read.
Problem Incomplete(const Options& o) {
    // Equal emptiness means both are missing or both are given, and each is wrong: exactly one
    // source of the expected output is needed. The inner test then picks the message.
    if (o.reference.empty() == o.expected.empty())
        return o.reference.empty() ? "нужен --reference ФАЙЛ или --expected ФАЙЛ"
                                   : "--expected нельзя сочетать с --reference";
    if (o.submissions.empty()) return "не указано ни одной работы";
    // Remembers the first report bound for standard output, so that a second one can be refused
    // with both formats named.
    const ReportRequest* onStdout = nullptr;
    bool csv = false, points = false;
    for (const ReportRequest& report : o.reports) {
        const ReportFormat& format = *FindFormat(report.format);
        csv = csv || report.format == "csv";
        points = points || format.points;
        // This must stay below the two lines that note the formats, since a report written to a
        // file also justifies --csv-dialect or --points.
        if (report.file != "-") continue;
        if (onStdout)
            return "на стандартный вывод можно только один отчёт (здесь " + onStdout->format +
                   " и " + report.format + ")";
        onStdout = &report;
    }
    if (o.csvDialect && !csv) return "--csv-dialect бывает только с отчётом csv";
    if (o.pointsGiven && !points) return "--points бывает только с отчётами gradescope и classroom";
    return std::nullopt;
}

} // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
    Options defaults;
    defaults.jobs = Cores();
    Command command = cli::ReadCommandLine(argc, argv, kOptions, defaults);
    // A command of another kind goes back as it was read, so that asking for help does not demand
    // a reference or a work.
    if (command.kind != Command::Work) return command;
    // The operands have to be in place before Incomplete, which refuses an empty list of
    // submissions.
    command.options.submissions = command.operands;
    if (auto problem = Incomplete(command.options)) command.Refuse(*problem);
    return command;
}

CsvDialect DialectOfLocale() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as unset. The first one with a value decides alone:
        // LC_ALL=C gives Rfc even when LANG is ru_RU.UTF-8.
        if (value && *value)
            return std::string_view(value).starts_with("ru") ? CsvDialect::Russian
                                                             : CsvDialect::Rfc;
    }
    return CsvDialect::Rfc;
}

} // namespace grade
