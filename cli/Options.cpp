/*
 * Turns the argument list into one Command in a single pass from left to right. ParseCommandLine
 * tells file names from options and hands each option to ApplyOption, which asks for its value
 * through a callback and has EncodingNamed, SecondsProblem or StepCount convert it. Problems
 * travel back as an optional text, where nullopt means success, and Bad turns that text into a
 * Usage command. The first problem ends the pass, and so does help or version; what depends on the
 * whole line is checked after the loop.
 */
#include "cli/Options.h"

#include <charconv>
#include <string_view>

#include "rtl/NumberText.h"

namespace cli {

// Option names here must match those in ApplyOption and ParseCommandLine, and exit code 2 for
// output that cannot be written is kCannotWrite in Output.cpp.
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
    "  --                                дальше только имя файла (даже если оно начинается с -)\n"
    "\n"
    "Значение длинного параметра можно писать и через знак =: --time-limit=5.\n"
    "\n"
    "Текст программы не длиннее 2 147 483 646 байт (чуть меньше 2 ГиБ); файл длиннее\n"
    "дальше этой границы не читается.\n"
    "\n"
    "Коды выхода: 0 без ошибок, 1 ошибка в программе, 2 программу нельзя выполнить\n"
    "или её вывод нельзя записать, 130 выполнение прервано по Ctrl+C (SIGINT),\n"
    "143 сигналом SIGTERM, 129 сигналом SIGHUP.\n";

namespace {

// Starts from a fresh Command, so the options read before the problem are dropped and the caller
// gets defaults plus the error text.
Command Bad(std::string error) {
    Command command;
    command.kind = Command::Usage;
    command.error = std::move(error);
    return command;
}

// An encoding by its name, in capitals or not.
std::optional<Encoding> EncodingNamed(std::string_view name) {
    // Folds the letters A to Z by hand, so the result does not depend on the locale; other bytes
    // stay as they are and simply match no name.
    std::string lower(name);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (lower == "auto") return Encoding::Auto;
    if (lower == "cp1251") return Encoding::Cp1251;
    if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
    return std::nullopt;
}

// A time limit: a number of seconds above zero, written as the language writes numbers; one
// beyond the range of a real means no limit. Otherwise what is wrong with the text.
std::optional<std::string> SecondsProblem(std::string_view text, double& value) {
    // An out-of-range number leaves only its sign to go by: 1e999 becomes kNoTimeLimit, for which
    // TimeLimit starts no thread, while -1e999 becomes -1 and is refused by the check below.
    switch (rtl::ParseNumber(text, value)) {
    case rtl::NumberParse::NotANumber: return "нужно конечное число секунд";
    case rtl::NumberParse::OutOfRange:
        value = text.find('-') == std::string_view::npos ? kNoTimeLimit : -1;
        break;
    case rtl::NumberParse::Ok: break;
    }
    // Written as a negation so that a NaN, for which every comparison is false, is refused along
    // with zero and negative numbers.
    if (!(value > 0)) return "нужно число секунд больше нуля";
    return std::nullopt;
}

// A step limit: a whole number above zero.
std::optional<uint64_t> StepCount(std::string_view text) {
    // For an unsigned type from_chars accepts no sign, leading blank or base prefix, and an empty
    // text is an error. Comparing `end` with the end of the text refuses "10k", and a count past
    // 64 bits, such as 18446744073709551616, comes back as an error instead of wrapping round.
    uint64_t count = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
    return count;
}

// One option other than help, version and "--", with `value` giving the argument after it
// when it takes one: sets it in `options`, or says what is wrong.
template <typename NextArgument>
std::optional<std::string> ApplyOption(std::string_view arg, NextArgument value, Options& options) {
    // A branch must call `value` exactly when its option takes a value: the call may use up the
    // next argument, and the caller reads from it whether a value given with "=" was wanted.
    // Repeating an option is allowed, and the last one wins.
    if (arg == "-q" || arg == "--no-result") {
        options.printResult = false;
    } else if (arg == "--trace") {
        options.trace = true;
    } else if (arg == "--vars") {
        options.vars = true;
    } else if (arg == "--check") {
        options.check = true;
    } else if (arg == "--strict") {
        options.strict = true;
    } else if (arg == "--json") {
        options.json = true;
    } else if (arg == "--counts") {
        options.counts = true;
    } else if (arg == "--steps") {
        // A missing value and a malformed one get different messages, and the option is stored
        // only after its value has passed.
        auto text = value();
        if (!text) return "после --steps не указано число шагов";
        auto count = StepCount(*text);
        if (!count)
            return "неверное число шагов: " + std::string(*text) +
                   " (нужно целое число больше нуля)";
        options.stepLimit = *count;
    } else if (arg == "-e" || arg == "--encoding") {
        auto name = value();
        if (!name) return "после " + std::string(arg) + " не указана кодировка";
        auto encoding = EncodingNamed(*name);
        if (!encoding) return "неизвестная кодировка: " + std::string(*name);
        options.encoding = *encoding;
    } else if (arg == "-t" || arg == "--time-limit") {
        auto text = value();
        if (!text) return "после " + std::string(arg) + " не указано время";
        double seconds = 0;
        if (auto problem = SecondsProblem(*text, seconds))
            return "неверное время: " + std::string(*text) + " (" + *problem + ")";
        options.timeLimit = seconds;
    } else {
        // For a long option written with "=", `arg` is already cut down to the name, so the
        // message does not show the value.
        return "неизвестный параметр: " + std::string(arg);
    }
    return std::nullopt;
}

} // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
    Command command;
    bool haveFile = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-", an empty argument and any single character count as file names. "-x" is an
        // option, but after "--" the same "-x" is a file.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            if (haveFile) return Bad("лишний аргумент: " + std::string(arg));
            command.options.file = std::string(arg);
            haveFile = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // GNU's --name=value: the value is what follows the first "=".
        std::optional<std::string_view> attached;
        // Only the long form is split: "--time-limit=5" gives the name "--time-limit" and the
        // value "5", whereas "-t=5" stays whole and ends as an unknown option.
        if (size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
            attached = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // Answered on the spot, so nothing after it is looked at: "--help --bogus" shows the help,
        // while "--bogus --help" reports the unknown option.
        if (arg == "-h" || arg == "--help" || arg == "--version") {
            if (attached) return Bad("параметр " + std::string(arg) + " не принимает значения");
            command.kind = arg == "--version" ? Command::Version : Command::Help;
            return command;
        }
        bool valueTaken = false;
        // An attached value goes first, and an empty one, as in "--steps=", counts as missing.
        // Otherwise the next argument is consumed by advancing the loop's own `i`, so it is not
        // parsed again. It is taken even when it begins with a dash: "-t -5" hands "-5" to the
        // time limit, which refuses it.
        auto value = [&]() -> std::optional<std::string_view> {
            valueTaken = true;
            if (attached) return attached->empty() ? std::nullopt : attached;
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (auto problem = ApplyOption(arg, value, command.options)) return Bad(*problem);
        // Only ApplyOption knows which options take values, so "--vars=1" is caught after the
        // call. The flag is set by then, but Bad discards the options.
        if (attached && !valueTaken)
            return Bad("параметр " + std::string(arg) + " не принимает значения");
    }
    // These checks wait for the end because the file and the options may come in any order.
    if (!haveFile) return Bad("не указан файл программы");
    if (command.options.json && (command.options.check || command.options.trace))
        return Bad("--json нельзя сочетать с --check и --trace");
    return command;
}

} // namespace cli
