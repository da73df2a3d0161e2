#include "cli/Options.h"

#include <charconv>
#include <cmath>
#include <string_view>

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
    "  -h, --help                        эта справка\n"
    "      --version                     версия\n"
    "\n"
    "Коды выхода: 0 без ошибок, 1 ошибка в программе, 2 программу нельзя выполнить,\n"
    "130 выполнение прервано по Ctrl+C.\n";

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

std::optional<double> Seconds(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0) ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
    Command command;
    Options& options = command.options;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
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
        } else if (arg == "-e" || arg == "--encoding") {
            auto name = value();
            auto encoding = name ? EncodingNamed(*name) : std::nullopt;
            if (!encoding) return Bad("неизвестная кодировка: " + std::string(name.value_or("")));
            options.encoding = *encoding;
        } else if (arg == "-t" || arg == "--time-limit") {
            auto text = value();
            auto seconds = text ? Seconds(*text) : std::nullopt;
            if (!seconds) return Bad("неверное время: " + std::string(text.value_or("")));
            options.timeLimit = *seconds;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Bad("неизвестный параметр: " + std::string(arg));
        } else if (haveFile) {
            return Bad("лишний аргумент: " + std::string(arg));
        } else {
            options.file = std::string(arg);
            haveFile = true;
        }
    }
    if (!haveFile) return Bad("не указан файл программы");
    return command;
}

} // namespace cli
