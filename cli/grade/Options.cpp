#include "cli/grade/Options.h"

#include <array>
#include <sched.h>
#include <string_view>
#include <thread>

namespace grade {

const char* const kHelpText =
    "Использование:\n"
    "  ruscript-grade [ПАРАМЕТРЫ] --reference ФАЙЛ РАБОТА...\n"
    "  ruscript-grade [ПАРАМЕТРЫ] --expected ФАЙЛ РАБОТА...\n"
    "Выполняет каждую РАБОТУ (файл программы; в папке — все файлы *.txt, с вложенными\n"
    "папками) в отдельном процессе и сравнивает её сообщения и результат с эталоном.\n"
    "\n"
    "      --reference ФАЙЛ        образцовое решение: выполняется один раз, его сообщения\n"
    "                              и результат должна дать каждая работа\n"
    "      --expected ФАЙЛ         ожидаемый вывод текстом, как его печатает ruscript-run:\n"
    "                              сообщения, строка \"Результат = ...\", после неё\n"
    "                              переменные (ИМЯ = ЗНАЧЕНИЕ), как их печатает --vars\n"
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
    "  -t, --time-limit СЕКУНДЫ    время на одну работу (по умолчанию 5)\n"
    "      --steps N               шагов на одну работу (по умолчанию 100000000)\n"
    "      --memory МБ             адресное пространство одной работы (по умолчанию 1024;\n"
    "                              0 — без ограничения)\n"
    "  -j, --jobs N                сколько работ выполнять одновременно (по умолчанию\n"
    "                              по числу ядер)\n"
    "  -e, --encoding auto|cp1251|utf-8\n"
    "                              кодировка работ, как у ruscript-run\n"
    "      --csv ФАЙЛ              таблица CSV (RFC 4180), по записи на работу; - : на\n"
    "                              стандартный вывод\n"
    "      --json ФАЙЛ             то же в JSON, по объекту на строку; - : на стандартный\n"
    "                              вывод\n"
    "  -h, --help                  эта справка\n"
    "      --version               версия\n"
    "  --                          дальше только работы (даже если имя начинается с -)\n"
    "\n"
    "Значение параметра можно писать и слитно: --time-limit=5, -t5.\n"
    "\n"
    "По строке на работу, по мере готовности: \"ФАЙЛ: верно\", \"неверно: ...\" (первое\n"
    "расхождение), \"ошибка: Строка N: ...\", \"превышено время\", \"превышено число шагов\",\n"
    "\"не читается: ...\", \"сбой: ...\"; затем итог \"N из M верно\". Когда таблица идёт\n"
    "на стандартный вывод, эти строки идут в stderr.\n"
    "\n"
    "Ctrl+C (SIGINT), SIGTERM и SIGHUP останавливают проверку: запущенные работы\n"
    "завершаются, проверенное остаётся в таблицах.\n"
    "\n"
    "Коды выхода: 0 все работы верны, 1 не все, 2 ошибка в параметрах, эталон не\n"
    "выполняется без ошибки или вывод нельзя записать, 130 прервано по Ctrl+C (SIGINT),\n"
    "143 сигналом SIGTERM, 129 сигналом SIGHUP.\n";

namespace {

using cli::Problem;
using cli::Takes;
using Row = cli::OptionRow<Options>;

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
Problem SetTolerance(std::string_view value, Options& o) {
    auto number = cli::NumberIn(value);
    if (!number || *number < 0) return cli::Wrong("неверный допуск", value, "число не меньше нуля");
    o.tolerance = *number;
    return std::nullopt;
}
Problem SetMemory(std::string_view value, Options& o) {
    constexpr uint64_t kMostMb = uint64_t{1} << 40; // beyond it the bytes would not fit
    auto count = cli::WholeNumberIn(value, 0, kMostMb);
    if (!count) return cli::Wrong("неверный объём памяти", value, "целое число МБ");
    o.memoryMb = *count;
    return std::nullopt;
}
Problem SetJobs(std::string_view value, Options& o) {
    auto count = cli::WholeNumberIn(value, 1, kMostJobs);
    if (!count) return cli::Wrong("неверное число работ", value, "от 1 до 4096");
    o.jobs = static_cast<unsigned>(*count);
    return std::nullopt;
}
// --vars alone, or --vars=NAME,...
Problem SetVars(std::string_view list, Options& o) {
    o.vars = true;
    if (list.empty()) return std::nullopt;
    for (size_t start = 0; start <= list.size();) {
        size_t comma = std::min(list.find(',', start), list.size());
        std::string_view name = list.substr(start, comma - start);
        if (name.empty()) return "пустое имя в списке --vars";
        o.names.emplace_back(name);
        start = comma + 1;
    }
    return std::nullopt;
}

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
    Row{{"", "--csv", Takes::Value}, cli::SetText<Options, &Options::csv>},
    Row{{"", "--json", Takes::Value}, cli::SetText<Options, &Options::json>},
};

// The cores this process may run on (fewer than the machine's under taskset or a container).
unsigned Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// What the whole command line must hold, once every option has been read.
Problem Incomplete(const Options& o) {
    if (o.reference.empty() == o.expected.empty())
        return o.reference.empty() ? "нужен --reference ФАЙЛ или --expected ФАЙЛ"
                                   : "--expected нельзя сочетать с --reference";
    if (o.submissions.empty()) return "не указано ни одной работы";
    if (o.csv == "-" && o.json == "-") return "на стандартный вывод можно только --csv или --json";
    return std::nullopt;
}

} // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
    Options defaults;
    defaults.jobs = Cores();
    Command command = cli::ReadCommandLine(argc, argv, kOptions, defaults);
    if (command.kind != Command::Work) return command;
    command.options.submissions = command.operands;
    if (auto problem = Incomplete(command.options)) command.Refuse(*problem);
    return command;
}

} // namespace grade
