/*
 * Checks how program text is recognised, converted, read and saved, using real files, pipes, links
 * and users. The encoding tests work on bytes in memory; the file tests derive from a fixture that
 * gives them a folder of their own, and several count its entries to show that a save left nothing
 * behind. Refusals are compared as text through ErrorOf, which yields an empty string when nothing
 * was thrown. What would change the whole process, such as another user or a file size limit,
 * happens in a forked child that sends its result back through a pipe. An fsync defined here notes
 * the synced paths while syncedPaths is set.
 */
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"
#include "rtl/TextEncoding.h"
#include "rtl/TextFile.h"

using namespace rtl;
using namespace std::string_literals;
using testing_support::Cp;
using testing_support::ErrorOf;
namespace fs = std::filesystem;

namespace {

// Waits until this process has `path` open (a read that waits for its writer), at most a
// minute.
void WaitUntilOpen(const std::string& path) {
    for (int round = 0; round < 60'000; ++round) {
        // A descriptor is listed here only after its open has returned, so a match means that the
        // reader already holds the pipe. The error_code form matters: a descriptor closed between
        // the listing and the look at its link gives an empty path instead of an exception.
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (fs::read_symlink(entry.path(), error) == path) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The folder must start empty and hold only what the test makes, because the entry counts at the
// end of the save tests depend on it.
class TextFile : public testing::Test {
protected:
    void SetUp() override {
        // Process number and test name together keep test programs that run side by side apart, as
        // in "ruscript-rtl-4711-ADanglingLinkGetsItsTarget".
        dir_ = fs::temp_directory_path() /
               ("ruscript-rtl-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the path is returned with the bytes already in the file.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    fs::path dir_;
};

std::u16string U(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

// The user a test running as root switches to, so that a save meets the rights of a normal
// user; CI runs as root.
constexpr uid_t kNobody = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

// Runs `action` in a child process, as the user nobody when `asNobody`, and returns what it
// returns (the child's own limits and user end with it).
std::string InChild(bool asNobody, const std::function<std::string()>& action) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    // The child works on a copy of the test program, so a failed expectation inside `action` would
    // not reach the parent; that is why the action returns text to compare. The child leaves
    // through _exit, which skips the exit handlers and the stream buffers it inherited.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The order is fixed: setuid comes last, because once the process is no longer root it may
        // not change its groups any more.
        const bool switched = !asNobody || (::setgroups(0, nullptr) == 0 &&
                                            ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0);
        const std::string result = switched ? action() : "could not become nobody";
        const bool written = ::write(channel[1], result.data(), result.size()) ==
                             static_cast<ssize_t>(result.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent has closed its own writing end by now. Otherwise the loop would never see the end
    // of the pipe, which comes only when the last writer is gone.
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    // Waiting comes after reading: a child whose text did not fit into the pipe would block in
    // write, and the parent would wait for it forever.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed or could not write its whole text is reported in words that match no
    // expected result, so the calling test fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed";
}

// The word struct is needed because stat is also the name of the function.
struct stat StatOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// Every fsync of this test program passes here, so that a test can see what a save synced.
std::vector<std::string>* syncedPaths = nullptr;

} // namespace

extern "C" int fsync(int fd) {
    // A definition in the program itself is found before the C library's, so RTLD_NEXT is needed
    // to reach the real one; a plain call to fsync would call this function again.
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    if (syncedPaths) {
        std::error_code error;
        // The path is looked up at the moment of the sync, so a file that is renamed later is
        // noted under the name it had then.
        syncedPaths->push_back(
            fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string());
    }
    return real(fd);
}

TEST(TextEncoding, TheRunnersRule) {
    // In CP1251 "ж" is the byte E6, which in UTF-8 opens a sequence of three bytes. The space
    // after it cannot continue one, so the third row is not valid UTF-8. The same byte after the
    // mark EF BB BF changes nothing, because the mark is looked at first.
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
        {"\xFF\xFEx\0", TextEncoding::Utf16Le}, // as Notepad saves "Юникод"
        {"\xFE\xFF\0x", TextEncoding::Utf16Be},
        {std::string("x = 1\0", 6), TextEncoding::Cp1251}, // one stray zero byte is no UTF-16
    };
    for (const auto& row : rows)
        EXPECT_EQ(DetectEncoding(row.bytes), row.encoding) << row.bytes;
    // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer
    // one has to be ruled out before the file is taken for UTF-16.
    const std::string utf32 =
        "кодировка UTF-32 не поддерживается: сохраните файл в UTF-8, UTF-16 или CP1251";
    const std::string looksUtf32 = "похоже на UTF-32, а эта кодировка не поддерживается: "
                                   "сохраните файл в UTF-8, UTF-16 или CP1251";
    const std::string unmarked = "похоже на UTF-16 без метки порядка байтов: сохраните файл в "
                                 "UTF-8 или в UTF-16 с меткой";
    // The s suffix keeps the zero bytes, at the first of which a plain literal would end. The
    // literals are split before "1" because \0 followed by 1 would be read as the single octal
    // escape \01.
    struct Refused {
        std::string bytes, message;
    } refused[] = {
        {"\xFF\xFE\0\0x\0\0\0"s, utf32},
        {"\0\0\xFE\xFF\0\0\0x"s, utf32},
        {"x\0\0\0=\0\0\0"
         "1\0\0\0"s,
         looksUtf32},
        {"x\0 \0=\0 \0"
         "1\0"s,
         unmarked}, // little-endian
        {"\x04\x16\0 \0=\0 \0"
         "1\0\r\0\n"s,
         unmarked}, // big-endian
    };
    for (const auto& row : refused) {
        // Caught by hand rather than through ErrorOf, because the Line field is checked as well as
        // the text.
        try {
            DetectEncoding(row.bytes);
            ADD_FAILURE() << "read: " << row.message;
        } catch (const EEncodingError& e) {
            EXPECT_EQ(e.what(), row.message);
            EXPECT_EQ(e.Line, 0) << "the whole file";
        }
    }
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
        // UTF-16 comes back with its mark and byte order, CR LF included.
        {std::string("\xFF\xFE\x16\x04\n\0\x2D\x4E", 8), TextEncoding::Utf16Le, "Ж\n中",
         std::string("\xFF\xFE\x16\x04\r\0\n\0\x2D\x4E", 10)},
        {std::string("\xFE\xFF\x04\x16\0\r\0\n", 8), TextEncoding::Utf16Be, "Ж\n",
         std::string("\xFE\xFF\x04\x16\0\r\0\n", 8)},
    };
    // The bytes written need not equal the bytes read: CR, LF and CR LF each become one \n in the
    // editor, and without a third argument each \n is saved as CR LF. So the first UTF-16 row
    // grows from 8 bytes to 10. The byte 98, which has no character in CP1251, passes through the
    // editor as U+0098 and comes back unchanged.
    for (const auto& row : rows) {
        const std::u16string editor = DecodeForEditor(row.bytes, row.encoding);
        EXPECT_EQ(Utf16ToUtf8(editor), row.editor);
        EXPECT_EQ(EncodeFromEditor(editor, row.encoding), row.saved);
    }
    // Saved with the line breaks asked for, each editor line break one of them.
    EXPECT_EQ(EncodeFromEditor(U("a\nб\n"), TextEncoding::Utf8, u"\n"), "a\nб\n");
    EXPECT_EQ(EncodeFromEditor(U("a\nб"), TextEncoding::Cp1251, u"\r"), Cp("a\rб").Bytes());
    EXPECT_EQ(EncodeFromEditor(U("Ж\n"), TextEncoding::Utf16Le, u"\n"),
              std::string("\xFF\xFE\x16\x04\n\0", 6));
    // DecodeProgram yields the CP1251 text that is run, not the editor's: a lone LF becomes CR LF
    // and the mark is dropped.
    EXPECT_EQ(DecodeProgram("a\nж", TextEncoding::Utf8), Cp("a\r\nж"));
    EXPECT_EQ(DecodeProgram("\xEF\xBB\xBFж", TextEncoding::Utf8WithBom), Cp("ж"));
    EXPECT_EQ(DecodeProgram(std::string("\xFF\xFEx\0\n\0\x16\x04", 8), TextEncoding::Utf16Le),
              Cp("x\r\nЖ"));
}

TEST(TextEncoding, WhatCannotBeConvertedIsRefusedWithItsLine) {
    EXPECT_EQ(ErrorOf([] { DecodeProgram("\xEF\xBB\xBFx\n\xE6", TextEncoding::Utf8WithBom); }),
              "Неверная последовательность UTF-8 в строке 2");
    EXPECT_EQ(ErrorOf([] { DecodeForEditor("a\r\n\xFF", TextEncoding::Utf8); }),
              "Неверная последовательность UTF-8 в строке 2");
    EXPECT_EQ(ErrorOf([] { EncodeFromEditor(U("a\nb\n中"), TextEncoding::Cp1251); }),
              "Символ «中» (U+4E2D) в строке 3 нельзя записать в кодировке CP1251");
    EXPECT_EQ(ErrorOf([] { EncodeFromEditor(U("中"), TextEncoding::Utf8); }), "");
    // Half of a surrogate pair has no UTF-8 form, so nothing can stand between the quotes and only
    // the number U+D800 names it.
    EXPECT_EQ(ErrorOf([] { EncodeFromEditor(std::u16string(1, u'\xD800'), TextEncoding::Utf8); }),
              "Символ «» (U+D800) в строке 1 нельзя записать в кодировке UTF-8");
    // The bytes are valid UTF-16; it is the step to CP1251 that fails, so the message names CP1251
    // and not the file's encoding.
    EXPECT_EQ(ErrorOf([] {
                  DecodeProgram(std::string("\xFF\xFEx\0\n\0\x2D\x4E", 8), TextEncoding::Utf16Le);
              }),
              "Символ «中» (U+4E2D) в строке 2 нельзя записать в кодировке CP1251");
    EXPECT_EQ(ErrorOf([] {
                  DecodeForEditor(std::string("\xFE\xFF\0x\0\n\xDC\x00", 8), TextEncoding::Utf16Be);
              }),
              "Неверная последовательность UTF-16 в строке 2");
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
        {"/dev/zero", "Не удалось открыть файл /dev/zero: это устройство, а не файл"},
        {Path("socket"), "Не удалось открыть файл " + Path("socket") + ": это сокет, а не файл"},
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied at most, and the rest was zeroed above, so the path
    // always ends in a zero.
    Path("socket").copy(address.sun_path, sizeof address.sun_path - 1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the socket file; nobody has to listen on it. The rows above hold
    // only its path, so they could be built earlier.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const auto& row : rows)
        EXPECT_EQ(ErrorOf([&] { ReadFileBytes(row.path, FileKinds::RegularOrPipe); }), row.message);
    ::close(listening);
    EXPECT_EQ(ReadFileBytes(plain), "x");
}

TEST_F(TextFile, ReadingEndsAtTheBoundOrWhenAskedAndWaitsForALateWriter) {
    const std::string huge = Path("huge.txt"); // sparse: nothing of it is on the disk
    std::ofstream(huge).close();
    // Growing the file by one byte past the bound writes no data, and the refusal speaks of
    // reading, not of opening.
    fs::resize_file(huge, kMaxProgramBytes + 1);
    EXPECT_EQ(ErrorOf([&] { ReadFileBytes(huge); }),
              "Не удалось прочитать файл " + huge + ": текст программы слишком длинный");

    const std::string pipe = Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    // The stop is set only once the pipe is open, so it interrupts a read that is already under
    // way instead of one that never began.
    std::thread stopper([&] {
        WaitUntilOpen(pipe);
        stop.store(true);
    });
    EXPECT_EQ(ErrorOf([&] { ReadFileBytes(pipe, FileKinds::RegularOrPipe, &stop); }),
              "Не удалось прочитать файл " + pipe + ": чтение прервано")
        << "a pipe nobody writes is waited for until the stop";
    stopper.join();

    std::thread writer([&] { // comes once the reader waits, writes in two goes, then closes
        WaitUntilOpen(pipe);
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        EXPECT_EQ(::write(fd, "x = ", 4), 4);
        EXPECT_EQ(::write(fd, "1", 1), 1);
        ::close(fd);
    });
    // A pipe read gives zero bytes both before a writer has come and after the last one has
    // closed. Getting "x = 1" whole shows that only the second is taken for the end, and that the
    // first four bytes alone do not finish the read.
    EXPECT_EQ(ReadFileBytes(pipe, FileKinds::RegularOrPipe), "x = 1");
    writer.join();
    EXPECT_EQ(ErrorOf([&] { ReadFileBytes(pipe); }),
              "Не удалось открыть файл " + pipe + ": это не обычный файл")
        << "the window opens regular files only";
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
    // The mask drops the file type and keeps the permissions with the set-ID bits.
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
    // The folder "none" is never made: a save creates no missing folders, and the message is the
    // one for a missing file.
    for (const auto& row : rows)
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(row.path, "y"); }), row.message);
    EXPECT_EQ(testing_support::ReadFileBytes(plain), "x");
    // A full disk: /dev/full is no regular file to replace, so it is refused before writing.
    EXPECT_EQ(ErrorOf([] { WriteFileAtomically("/dev/full", "y"); }),
              "Не удалось записать файл /dev/full: это не обычный файл");
}

TEST_F(TextFile, ASaveIsRefusedWhereTheUserMayNotWrite) {
    // As a normal user: the user's own read-only file, and another owner's file in the user's
    // own folder, which a rename could replace.
    const std::string own = Write("own.txt", "old");
    ::chmod(own.c_str(), 0444);
    const std::string other = Write("other.txt", "old");
    std::vector<std::string> files = {own};
    // Root is not bound by file permissions, so the check has to run as another user. That user
    // gets the folder and own.txt, while other.txt stays root's; a normal user can only try
    // own.txt.
    if (IsRoot()) {
        ::chown(dir_.c_str(), kNobody, kNobody);
        ::chown(own.c_str(), kNobody, kNobody);
        files.push_back(other); // root's, 0644
    }
    for (const std::string& file : files) {
        EXPECT_EQ(
            InChild(IsRoot(), [&] { return ErrorOf([&] { WriteFileAtomically(file, "new"); }); }),
            "Не удалось записать файл " + file + ": нет прав на запись");
        EXPECT_EQ(testing_support::ReadFileBytes(file), "old");
    }
    EXPECT_EQ(StatOf(other).st_uid, ::geteuid());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    // The skip stands last so that a normal user still gets the checks above for own.txt.
    if (!IsRoot()) GTEST_SKIP() << "another owner's file needs root to be made";
}

TEST_F(TextFile, ASaveKeepsTheOwnerAndTheGroup) {
    if (!IsRoot()) GTEST_SKIP() << "only root can save a file that another user owns";
    const std::string file = Write("theirs.txt", "old");
    ::chown(file.c_str(), kNobody, kNobody);
    ::chmod(file.c_str(), 02640); // set-group-ID too, which a change of owner would clear
    WriteFileAtomically(file, "new");
    EXPECT_EQ(testing_support::ReadFileBytes(file), "new");
    const struct stat info = StatOf(file);
    EXPECT_EQ(info.st_uid, kNobody);
    EXPECT_EQ(info.st_gid, kNobody);
    // Compared with 07777, 02640 is the set-group-ID bit 02000 plus 0640; a mask of 0777 would let
    // the loss of that bit pass.
    EXPECT_EQ(info.st_mode & 07777, 02640u);
}

TEST_F(TextFile, WhatAReplacementWouldSplitOrLoseIsWrittenInPlace) {
    // A file with a second hard link, and (as a normal user) another owner's file that the
    // user may write: a new file would leave the other name with the old text, or change
    // the owner.
    const std::string linked = Write("linked.txt", "old");
    fs::create_hard_link(linked, dir_ / "other-name.txt");
    const std::string shared = Write("shared.txt", "old"); // root's, made writable for all
    ::chmod(shared.c_str(), 0666);
    std::vector<std::string> files = {linked};
    // The folder goes to nobody as well, so a rename would be possible there; writing in place is
    // then a choice of the save and not forced by missing rights.
    if (IsRoot()) {
        ::chown(dir_.c_str(), kNobody, kNobody);
        ::chown(linked.c_str(), kNobody, kNobody);
        files.push_back(shared);
    }
    for (const std::string& file : files) {
        const struct stat before = StatOf(file);
        EXPECT_EQ(InChild(IsRoot(),
                          [&] { return ErrorOf([&] { WriteFileAtomically(file, "new text"); }); }),
                  "");
        EXPECT_EQ(testing_support::ReadFileBytes(file), "new text");
        const struct stat after = StatOf(file);
        // The same inode proves that the file was written in place, since a replacement by rename
        // would bring a new one.
        EXPECT_EQ(after.st_ino, before.st_ino) << file;
        EXPECT_EQ(after.st_uid, before.st_uid) << file;
        EXPECT_EQ(after.st_mode, before.st_mode) << file;
    }
    EXPECT_EQ(testing_support::ReadFileBytes(dir_ / "other-name.txt"), "new text");
    // linked.txt, other-name.txt and shared.txt; the last is made for a normal user too, so the
    // count holds either way.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3)
        << "the copy of the old text is gone";
    if (!IsRoot()) GTEST_SKIP() << "another owner's file needs root to be made";
}

TEST_F(TextFile, AFailedSaveInPlaceOrBesideKeepsTheOldText) {
    // A file size limit makes the write fail halfway (as a full disk would).
    const std::string linked = Write("linked.txt", "old");
    fs::create_hard_link(linked, dir_ / "other-name.txt");
    const std::string single = Write("single.txt", "old");
    // The two files take different ways: linked.txt has a second name and is written in place,
    // single.txt is replaced by a new file.
    for (const std::string& file : {linked, single}) {
        const std::string error = InChild(false, [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Eight bytes leave room for "old" but not for the 29 bytes of the new text. With
            // SIGXFSZ ignored, the write past the limit returns an error instead of killing the
            // child. The limit binds root too, so no change of user is needed, and it does not
            // touch the pipe that carries the result.
            const rlimit limit{8, 8};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return ErrorOf([&] { WriteFileAtomically(file, "a text too long for the limit"); });
        });
        EXPECT_EQ(error, "Не удалось записать файл " + file + ": файл слишком большой");
        // In linked.txt the first bytes of the new text can already lie over the old ones when the
        // write fails, so the old text has to be put back.
        EXPECT_EQ(testing_support::ReadFileBytes(file), "old");
    }
    EXPECT_EQ(testing_support::ReadFileBytes(dir_ / "other-name.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3)
        << "nothing of the failed saves is left";
}

TEST_F(TextFile, ADanglingLinkGetsItsTarget) {
    // The target is relative and counts from the link's folder, not from the current one; resolved
    // otherwise, made.txt would not appear in dir_.
    fs::create_symlink("made.txt", dir_ / "link.txt");
    fs::create_symlink("link.txt", dir_ / "first.txt"); // a chain of two
    WriteFileAtomically(Path("first.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir_ / "first.txt"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(testing_support::ReadFileBytes(dir_ / "made.txt"), "new");
}

TEST_F(TextFile, ASaveSyncsTheFileAndThenItsFolder) {
    const std::string file = Write("prog.txt", "old");
    std::vector<std::string> synced;
    syncedPaths = &synced;
    WriteFileAtomically(file, "new");
    // Cleared right after the save, because the pointer leads to a local vector and any later
    // fsync in this process would still append to it.
    syncedPaths = nullptr;
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(fs::path(synced[0]).parent_path(), dir_) << "the new file, beside the old one";
    // The order matters: the text must be on the disk before the name points to it, and syncing
    // the folder makes the rename itself last.
    EXPECT_EQ(synced[1], dir_.string()) << "the folder, after the rename";
}
