#include "cli/Options.h"

#include <string_view>

#include "rtl/NumberText.h"

namespace cli {

const char* const kHelpText =
    "Использование:\n"
    "  ruscript-run [ПАРАМЕТРЫ] ФАЙЛ   выполнить программу из ФАЙЛА\n"
    "  ruscript-run [ПАРАМЕТРЫ] -      выполнить программу со стандартного ввода\n"
    "\n"
    "  -e, --encoding auto|cp1251|utf-8  кодировка файла; auto (по умолчанию): UTF-8, если\n"
    "                                    байты образуют UTF-8 и есть байт >= 0x80, иначе CP1251\n"
    "  -t, --time-limit СЕКУНДЫ          прервать выполнение через СЕКУНДЫ\n"
    "  -q, --no-result                   не печатать строку результата\n"
    "      --trace                       перед каждым оператором писать в stderr\n"
    "                                    ФАЙЛ:СТРОКА: текст оператора\n"
    "      --vars                        после результата вывести все переменные\n"
    "      --check                       не выполнять, а проверить: все ошибки текста\n"
    "                                    как ФАЙЛ:СТРОКА: текст; код 1, если они есть\n"
    "  -h, --help                        эта справка\n"
    "      --version                     версия\n"
    "  --                                дальше только имя файла (даже если оно начинается с -)\n"
    "\n"
    "Коды выхода: 0 без ошибок, 1 ошибка в программе, 2 программу нельзя выполнить\n"
    "или её вывод нельзя записать, 130 выполнение прервано по Ctrl+C.\n";

namespace {

Command Bad(std::string error) {
    Command command;
    command.kind = Command::Usage;
    command.error = std::move(error);
    return command;
}

std::optional<Encoding> EncodingNamed(std::string_view name) {
    if (name == "auto") return Encoding::Auto;
    if (name == "cp1251") return Encoding::Cp1251;
    if (name == "utf-8" || name == "utf8") return Encoding::Utf8;
    return std::nullopt;
}

// A time limit: a number of seconds above zero, written as the language writes numbers; one
// beyond the range of a real means no limit. Otherwise what is wrong with the text.
std::optional<std::string> SecondsProblem(std::string_view text, double& value) {
    switch (rtl::ParseNumber(text, value)) {
    case rtl::NumberParse::NotANumber: return "нужно конечное число секунд";
    case rtl::NumberParse::OutOfRange:
        value = text.find('-') == std::string_view::npos ? kNoTimeLimit : -1;
        break;
    case rtl::NumberParse::Ok: break;
    }
    if (!(value > 0)) return "нужно число секунд больше нуля";
    return std::nullopt;
}

} // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
    Command command;
    Options& options = command.options;
    bool haveFile = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            if (haveFile) return Bad("лишний аргумент: " + std::string(arg));
            options.file = std::string(arg);
            haveFile = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            command.kind = Command::Help;
            return command;
        }
        if (arg == "--version") {
            command.kind = Command::Version;
            return command;
        }
        if (arg == "-q" || arg == "--no-result") {
            options.printResult = false;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--vars") {
            options.vars = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "-e" || arg == "--encoding") {
            auto name = value();
            if (!name) return Bad("после " + std::string(arg) + " не указана кодировка");
            auto encoding = EncodingNamed(*name);
            if (!encoding) return Bad("неизвестная кодировка: " + std::string(*name));
            options.encoding = *encoding;
        } else if (arg == "-t" || arg == "--time-limit") {
            auto text = value();
            if (!text) return Bad("после " + std::string(arg) + " не указано время");
            double seconds = 0;
            if (auto problem = SecondsProblem(*text, seconds))
                return Bad("неверное время: " + std::string(*text) + " (" + *problem + ")");
            options.timeLimit = seconds;
        } else {
            return Bad("неизвестный параметр: " + std::string(arg));
        }
    }
    if (!haveFile) return Bad("не указан файл программы");
    return command;
}

} // namespace cli
