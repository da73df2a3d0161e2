// Helpers shared by the tests: texts are written in UTF-8 here and converted to CP1251.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "rtl/CodePage.h"
#include "rtl/Exception.h"
#include "rtl/Variant.h"

namespace testing_support {

inline rtl::AnsiString Cp(std::string_view utf8) {
    return rtl::Utf8ToCp1251(utf8);
}
inline std::string Utf(const rtl::AnsiString& cp1251) {
    return rtl::Cp1251ToUtf8(cp1251);
}
inline std::string Utf(std::string_view cp1251) {
    return Utf(rtl::AnsiString(cp1251));
}

// "kind text" of a value: "real 14", "str да", "bool Истина".
inline std::string Describe(const rtl::Variant& v) {
    static const char* kinds[] = {"empty", "int", "real", "bool", "str"};
    return std::string(kinds[static_cast<int>(v.Type())]) + " " + Utf(rtl::VarToStr(v));
}

// A file's bytes, or "" when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The UTF-8 message of the error that `action` throws, or "" when it throws none.
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const rtl::Error& e) {
        return e.what();
    }
    return "";
}

} // namespace testing_support
