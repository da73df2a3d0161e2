/*
 * Reads the command line into a Command: options to run with, a request for help or the version,
 * or a usage error with its text. ParseCommandLine sorts the arguments into submissions and
 * options, and ApplyOption finds an option's row in a table and gets its value. The row either
 * names the text field to set or a function that checks the value and stores it. Problems travel
 * up as optional texts, and the first one ends the parsing. What concerns several options together
 * is checked once at the end.
 */
#include "cli/grade/Options.h"

#include <array>
#include <charconv>
#include <optional>
#include <sched.h>
#include <string_view>
#include <thread>

#include "rtl/NumberText.h"

namespace grade {

// Plain text that is not built from kOptions: an option, default or limit changed in the code has
// to be changed here by hand.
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

// Starts from a fresh Command, so the options read before the error are dropped and cannot be used
// by mistake.
Command Bad(std::string error) {
    Command command;
    command.kind = Command::Usage;
    command.error = std::move(error);
    return command;
}

using Problem = std::optional<std::string>;

// Gives texts such as "неверное число работ: 0 (нужно от 1 до 4096)".
Problem Wrong(std::string_view what, std::string_view text, std::string_view need) {
    return std::string(what) + ": " + std::string(text) + " (" + std::string(need) + ")";
}

// A whole number from `low` up.
std::optional<uint64_t> Count(std::string_view text, uint64_t low) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "5x" stops before its end, while "", "-1" and a value
    // over 64 bits are errors of from_chars, which takes no sign for an unsigned type.
    if (error != std::errc() || end != text.data() + text.size() || value < low)
        return std::nullopt;
    return value;
}

// A number written as the language writes numbers.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    if (rtl::ParseNumber(text, value) != rtl::NumberParse::Ok) return std::nullopt;
    return value;
}

Problem SetCompare(std::string_view value, Options& o) {
    if (value == "exact")
        o.compare = CompareMode::Exact;
    else if (value == "spaces")
        o.compare = CompareMode::Spaces;
    else if (value == "numbers")
        o.compare = CompareMode::Numbers;
    else
        return "неизвестный способ сравнения: " + std::string(value);
    return std::nullopt;
}
Problem SetTolerance(std::string_view value, Options& o) {
    auto number = Number(value);
    // Zero is allowed and leaves no room for a difference between the numbers.
    if (!number || *number < 0)
        return Wrong("неверный допуск", value, "нужно число не меньше нуля");
    o.tolerance = *number;
    return std::nullopt;
}
Problem SetTime(std::string_view value, Options& o) {
    auto number = Number(value);
    // Written as a negated "greater than" so that a value that is not a number is refused along
    // with zero and negatives.
    if (!number || !(*number > 0))
        return Wrong("неверное время", value, "нужно число секунд больше нуля");
    o.timeLimit = *number;
    return std::nullopt;
}
Problem SetSteps(std::string_view value, Options& o) {
    auto count = Count(value, 1);
    if (!count) return Wrong("неверное число шагов", value, "нужно целое число больше нуля");
    o.stepLimit = *count;
    return std::nullopt;
}
Problem SetMemory(std::string_view value, Options& o) {
    // RunOnce shifts this value left by 20 bits: the greatest one allowed, 2^40, becomes 2^60
    // bytes, which still fits in 64 bits. Zero passes, as it means no limit.
    constexpr uint64_t kMostMb = uint64_t{1} << 40; // beyond it the bytes would not fit
    auto count = Count(value, 0);
    if (!count || *count > kMostMb)
        return Wrong("неверный объём памяти", value, "нужно целое число МБ");
    o.memoryMb = *count;
    return std::nullopt;
}
Problem SetJobs(std::string_view value, Options& o) {
    // The bound is checked before the cast below, so a huge count cannot be cut down to a small
    // one. The message repeats the number and must change with it.
    constexpr uint64_t kMostJobs = 4096;
    auto count = Count(value, 1);
    if (!count || *count > kMostJobs)
        return Wrong("неверное число работ", value, "нужно от 1 до 4096");
    o.jobs = static_cast<unsigned>(*count);
    return std::nullopt;
}
Problem SetEncoding(std::string_view value, Options& o) {
    if (value != "auto" && value != "cp1251" && value != "utf-8" && value != "utf8")
        return "неизвестная кодировка: " + std::string(value);
    // The name is kept as given and handed to the runner's -e unchanged, so each spelling accepted
    // above must be one the runner knows.
    o.encoding = value;
    return std::nullopt;
}
Problem SetPartial(std::string_view, Options& o) {
    o.partial = true;
    return std::nullopt;
}

// An option: one that takes a text sets `text`, any other is applied by `apply`.
struct OptionRow {
    std::string_view shortName, longName;
    bool takesValue;
    Problem (*apply)(std::string_view value, Options& options);
    std::string Options::*text = nullptr;
};

// An empty short name matches nothing, since the name looked up has at least two characters.
// --vars has no row because its value may be left out, which `takesValue` cannot express.
constexpr std::array kOptions = {
    OptionRow{"", "--reference", true, nullptr, &Options::reference},
    OptionRow{"", "--expected", true, nullptr, &Options::expected},
    OptionRow{"", "--compare", true, SetCompare},
    OptionRow{"", "--tolerance", true, SetTolerance},
    OptionRow{"", "--partial", false, SetPartial},
    OptionRow{"-t", "--time-limit", true, SetTime},
    OptionRow{"", "--steps", true, SetSteps},
    OptionRow{"", "--memory", true, SetMemory},
    OptionRow{"-j", "--jobs", true, SetJobs},
    OptionRow{"-e", "--encoding", true, SetEncoding},
    OptionRow{"", "--csv", true, nullptr, &Options::csv},
    OptionRow{"", "--json", true, nullptr, &Options::json},
};

// --vars alone, or --vars=NAME,... (the list only after "=", so that a file may follow).
Problem SetVars(std::optional<std::string_view> list, Options& o) {
    // A repeated --vars adds to the list: --vars=A --vars=B asks for both, in that order.
    o.vars = true;
    if (!list) return std::nullopt;
    // `start` may equal the size, so that an empty last name is seen. For "A," the second pass
    // starts at 2, finds an empty name and refuses the list; for "A,B" `start` becomes 4 after B
    // and the loop ends.
    for (size_t start = 0; start <= list->size();) {
        size_t comma = std::min(list->find(',', start), list->size());
        std::string_view name = list->substr(start, comma - start);
        if (name.empty()) return "пустое имя в списке --vars";
        o.names.emplace_back(name);
        start = comma + 1;
    }
    return std::nullopt;
}

// The option `arg` (its value attached, as --name=value or -jN, or taken by `next`).
template <typename Next> Problem ApplyOption(std::string_view arg, Next next, Options& options) {
    std::optional<std::string_view> attached;
    std::string_view name = arg;
    if (arg.substr(0, 2) == "--") {
        // The first "=" ends the name, so --csv=a=b.csv keeps "a=b.csv" as the value.
        if (size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            attached = arg.substr(eq + 1);
        }
    } else if (arg.size() > 2) {
        // A short option is two characters and the rest is its value: -j4 gives "4", but -j=4
        // gives "=4", which Count refuses.
        name = arg.substr(0, 2);
        attached = arg.substr(2);
    }
    if (name == "--vars") return SetVars(attached, options);
    for (const OptionRow& row : kOptions) {
        if (name != row.longName && name != row.shortName) continue;
        if (!row.takesValue) {
            // An attached value is refused even when empty, so --partial=0 cannot pass for
            // switching the option off.
            if (attached) return "у " + std::string(name) + " не бывает значения";
            return row.apply({}, options);
        }
        // An attached empty value counts as given, so --csv= does not swallow the next argument. A
        // value taken by `next` may begin with a dash, which lets "--csv -" name the standard
        // output.
        std::optional<std::string_view> value = attached ? attached : next();
        if (!value) return "после " + std::string(name) + " не указано значение";
        if (row.text) {
            // The last one wins when such an option is repeated.
            options.*row.text = *value;
            return std::nullopt;
        }
        return row.apply(*value, options);
    }
    return "неизвестный параметр: " + std::string(arg);
}

// The cores this process may run on (fewer than the machine's under taskset or a container).
unsigned Cores() {
    cpu_set_t set;
    // The call fails when the kernel's processor mask is larger than cpu_set_t; the standard
    // library's count is used then.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when the number is unknown, and with no jobs at all GradeAll
    // would go on to its fallback of grading in one thread.
    return cores == 0 ? 1 : cores;
}

// What the whole command line must hold, once every option has been read.
Problem Incomplete(const Options& o) {
    // The two are equally empty when both or neither were given, and exactly one is needed. An
    // empty value, as in --reference=, counts as not given.
    if (o.reference.empty() == o.expected.empty())
        return o.reference.empty() ? "нужен --reference ФАЙЛ или --expected ФАЙЛ"
                                   : "--reference и --expected вместе не бывают";
    if (o.submissions.empty()) return "не указано ни одной работы";
    if (o.csv == "-" && o.json == "-") return "на стандартный вывод можно только --csv или --json";
    return std::nullopt;
}

} // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
    Command command;
    // Set before the loop so that -j can replace it.
    command.options.jobs = Cores();
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-" and an empty argument count as submissions. Options and submissions may be
        // mixed in any order until "--", after which even "--" itself is a submission.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            command.options.submissions.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help" || arg == "--version") {
            command.kind = arg == "--version" ? Command::Version : Command::Help;
            // Returns before the check for a complete command line, so --help works with no
            // reference or submissions. A bad option before it is still reported, while whatever
            // follows it is not read.
            return command;
        } else {
            auto next = [&]() -> std::optional<std::string_view> {
                if (i + 1 >= argc) return std::nullopt;
                // Advancing the loop's own index keeps the value from being read again as a
                // submission or an option.
                return std::string_view(argv[++i]);
            };
            if (auto problem = ApplyOption(arg, next, command.options)) return Bad(*problem);
        }
    }
    if (auto problem = Incomplete(command.options)) return Bad(*problem);
    return command;
}

} // namespace grade
