#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "rtl/TextEncoding.h"
#include "rtl/TextFile.h"

using namespace rtl;
using testing_support::Cp;
using testing_support::ErrorOf;
namespace fs = std::filesystem;

namespace {

class TextFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ruscript-rtl-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    fs::path dir_;
};

std::u16string U(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

} // namespace

TEST(TextEncoding, TheRunnersRule) {
    struct Row {
        std::string bytes;
        TextEncoding encoding;
    } rows[] = {
        {"x = 1", TextEncoding::Cp1251},                 // ASCII only: either, read as CP1251
        {"ж = 'ё'", TextEncoding::Utf8},                 // valid UTF-8 with high bytes
        {Cp("ж = 'ё'").Bytes(), TextEncoding::Cp1251},   // not valid UTF-8
        {"\xEF\xBB\xBFx", TextEncoding::Utf8WithBom},    // the mark alone decides
        {"\xEF\xBB\xBF\xE6", TextEncoding::Utf8WithBom}, // also when what follows is broken
        {"", TextEncoding::Cp1251},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DetectEncoding(row.bytes), row.encoding) << row.bytes;
}

TEST(TextEncoding, DecodingAndEncodingKeepEverythingButLineBreaks) {
    struct Row {
        std::string bytes;
        TextEncoding encoding;
        std::string editor; // UTF-8 of what the editor holds
        std::string saved;  // the bytes written back
    } rows[] = {
        {"a\rб\nв\r\n", TextEncoding::Utf8, "a\nб\nв\n", "a\r\nб\r\nв\r\n"},
        {"\xEF\xBB\xBFж\r\n", TextEncoding::Utf8WithBom, "ж\n", "\xEF\xBB\xBFж\r\n"},
        {Cp("ж ё").Bytes() + "\x98\n", TextEncoding::Cp1251, "ж ё\xC2\x98\n",
         Cp("ж ё").Bytes() + "\x98\r\n"},
        {"中 \xF0\x9F\x98\x80", TextEncoding::Utf8, "中 \xF0\x9F\x98\x80", "中 \xF0\x9F\x98\x80"},
    };
    for (const auto& row : rows) {
        const std::u16string editor = DecodeForEditor(row.bytes, row.encoding);
        EXPECT_EQ(Utf16ToUtf8(editor), row.editor);
        EXPECT_EQ(EncodeFromEditor(editor, row.encoding), row.saved);
    }
    EXPECT_EQ(DecodeProgram("a\nж", TextEncoding::Utf8), Cp("a\r\nж"));
    EXPECT_EQ(DecodeProgram("\xEF\xBB\xBFж", TextEncoding::Utf8WithBom), Cp("ж"));
}

TEST(TextEncoding, WhatCannotBeConvertedIsRefusedWithItsLine) {
    EXPECT_EQ(ErrorOf([] { DecodeProgram("\xEF\xBB\xBFx\n\xE6", TextEncoding::Utf8WithBom); }),
              "Неверная последовательность UTF-8 в строке 2");
    EXPECT_EQ(ErrorOf([] { DecodeForEditor("a\r\n\xFF", TextEncoding::Utf8); }),
              "Неверная последовательность UTF-8 в строке 2");
    EXPECT_EQ(ErrorOf([] { EncodeFromEditor(U("a\nb\n中"), TextEncoding::Cp1251); }),
              "Символ «中» (U+4E2D) в строке 3 нельзя записать в кодировке CP1251");
    EXPECT_EQ(ErrorOf([] { EncodeFromEditor(U("中"), TextEncoding::Utf8); }), "");
    EXPECT_EQ(ErrorOf([] { EncodeFromEditor(std::u16string(1, u'\xD800'), TextEncoding::Utf8); }),
              "Символ «» (U+D800) в строке 1 нельзя записать в кодировке UTF-8");
}

TEST_F(TextFile, ReadFailuresSayWhyInRussianAndNameTheFile) {
    fs::create_directory(dir_ / "folder");
    const std::string plain = Write("plain", "x");
    struct Row {
        std::string path, message;
    } rows[] = {
        {Path("missing.txt"),
         "Не удалось открыть файл " + Path("missing.txt") + ": нет такого файла"},
        {Path("folder"), "Не удалось открыть файл " + Path("folder") + ": это папка, а не файл"},
        {plain + "/under.txt",
         "Не удалось открыть файл " + plain + "/under.txt: часть пути не является папкой"},
        {"/dev/zero", "Не удалось открыть файл /dev/zero: это не обычный файл"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ErrorOf([&] { ReadFileBytes(row.path); }), row.message);
    EXPECT_EQ(ReadFileBytes(plain), "x");
}

TEST_F(TextFile, ASaveReplacesTheFileWholeAndKeepsItsPermissions) {
    const std::string file = Write("prog.txt", "old");
    ::chmod(file.c_str(), 0640);
    fs::create_symlink(file, dir_ / "link.txt");
    WriteFileAtomically(Path("link.txt"), "new");
    EXPECT_EQ(testing_support::ReadFileBytes(file), "new");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt")); // the link stays a link
    struct stat info {};
    ::stat(file.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "no temporary file is left behind";
}

TEST_F(TextFile, AFailedSaveLeavesTheOldFile) {
    const std::string plain = Write("plain", "x");
    fs::create_directory(dir_ / "folder");
    struct Row {
        std::string path, message;
    } rows[] = {
        {plain + "/under.txt",
         "Не удалось записать файл " + plain + "/under.txt: часть пути не является папкой"},
        {Path("folder"), "Не удалось записать файл " + Path("folder") + ": это папка, а не файл"},
        {Path("none/x.txt"),
         "Не удалось записать файл " + Path("none/x.txt") + ": нет такого файла"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(row.path, "y"); }), row.message);
    EXPECT_EQ(testing_support::ReadFileBytes(plain), "x");
    // A full disk: /dev/full is no regular file to replace, so it is refused before writing.
    EXPECT_EQ(ErrorOf([] { WriteFileAtomically("/dev/full", "y"); }),
              "Не удалось записать файл /dev/full: это не обычный файл");
}
