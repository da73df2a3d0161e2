// Autosave and recovery: the copy of the unsaved text, and what the next start does with a copy
// that a window left when it ended uncleanly.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

namespace {

// Exercises the copy of unsaved text from both ends: windows write it with CopyNow or before a
// run, and a fresh TForm1 meets it in Begin. The tests share one folder, app::RecoveryFolder(),
// which the fixture empties around each of them. Leave puts hand-made copies there, built by Copy
// in the program's own format, and CopyIn reads back what a window wrote. A test of a next start
// therefore has to put its files in place first, then build the window, then call Begin. The last
// test uses real processes, since only a killed one ends without any cleanup.
class RecoveryTest : public WindowTest {
protected:
    void SetUp() override {
        QDir(app::RecoveryFolder()).removeRecursively(); // nothing left by another test
        WindowTest::SetUp();
    }
    // The folder goes after the base class's teardown, the reverse of SetUp, so that whatever that
    // teardown still writes there is removed too.
    void TearDown() override {
        WindowTest::TearDown();
        QDir(app::RecoveryFolder()).removeRecursively();
    }

    // The names come sorted. A folder that does not exist gives an empty list as well, so
    // comparing with QStringList{} holds whether it was emptied or never made.
    static QStringList Files() {
        return QDir(app::RecoveryFolder()).entryList(QDir::Files, QDir::Name);
    }
    // The EXPECT checks do not end the test: a file that cannot be parsed gives an empty copy, and
    // the caller's comparisons then fail beside the reason from ParseCopy.
    static app::RecoveryCopy CopyIn(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QString why;
        std::optional<app::RecoveryCopy> copy = app::ParseCopy(file.readAll(), why);
        EXPECT_TRUE(copy) << why.toStdString();
        return copy.value_or(app::RecoveryCopy{});
    }
    // A copy as a window that was killed leaves it: no lock beside it.
    static QString Leave(const QByteArray& bytes, const QString& name = QStringLiteral("left")) {
        // SetUp has removed the folder, so it must be made before the file can be opened for
        // writing.
        QDir().mkpath(app::RecoveryFolder());
        const QString path = app::RecoveryFolder() + u'/' + name + QStringLiteral(".copy");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // With a length of 0 or more, the header claims that many bytes instead of the real UTF-8
    // size: "абв" takes 6 bytes, so a length of 10 turns "length=6" into "length=10" and the copy
    // looks cut short. The default -1 leaves the header true.
    static QByteArray Copy(const QString& fileName, const QString& text, qint64 length = -1) {
        app::RecoveryCopy copy{fileName,
                               {text, rtl::TextEncoding::Utf8, app::LineBreak::Lf},
                               QDateTime(QDate(2026, 12, 24), QTime(9, 30))};
        QByteArray bytes = app::CopyBytes(copy);
        if (length >= 0)
            bytes.replace("length=" + QByteArray::number(text.toUtf8().size()),
                          "length=" + QByteArray::number(length));
        return bytes;
    }
};

} // namespace

TEST_F(RecoveryTest, ACopyIsKeptWhileTheTextHasUnsavedChanges) {
    form->Copy().CopyNow();
    EXPECT_EQ(Files(), QStringList{}) << "nothing unsaved: no copy";

    auto file = WriteFile("prog.txt", "x = 'ё'\ny = 2\n"); // UTF-8 with LF
    names = {Q(file)};
    form->btnOpen.click();
    form->Memo1.appendPlainText(QStringLiteral("z = 3"));
    form->Copy().CopyNow();
    ASSERT_TRUE(QFile::exists(form->Copy().CopyPath()));
    EXPECT_EQ(Files().size(), 2) << "the copy and this window's lock";
    const app::RecoveryCopy copy = CopyIn(form->Copy().CopyPath());
    EXPECT_EQ(copy.fileName, Q(file));
    // The opened text ends with a line break, so the memo's last line is empty. appendPlainText
    // adds a new line after it, which gives the two breaks before "z = 3".
    EXPECT_EQ(copy.file.text, "x = 'ё'\ny = 2\n\nz = 3");
    EXPECT_EQ(copy.file.encoding, rtl::TextEncoding::Utf8);
    EXPECT_EQ(copy.file.breaks, app::LineBreak::Lf);

    form->btnSave.click();
    EXPECT_EQ(Files(), QStringList{}) << "saved: the copy goes";

    // The loop has no end, so the run is still going when the copy is looked for; btnStop then
    // ends it.
    Type("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    form->btnRun.click(); // before each run
    EXPECT_TRUE(QFile::exists(form->Copy().CopyPath()));
    form->btnStop.click();
    WaitForRunEnd();
    form.reset(); // the window ends cleanly
    EXPECT_EQ(Files(), QStringList{});
    // The only box is the stopped run's empty result: writing and deleting copies shows none.
    EXPECT_EQ(boxes, (Boxes{Result("")}));
}

TEST_F(RecoveryTest, TwoWindowsKeepTheirOwnCopies) {
    Type("first");
    form->Copy().CopyNow();
    TForm1 second;
    second.Begin({});
    EXPECT_TRUE(boxes.empty()) << "the first window's copy is its own, and it lives";
    second.Memo1.setPlainText(QStringLiteral("second"));
    // setPlainText leaves the document unmodified, and CopyNow writes nothing for an unmodified
    // text, so the flag is set by hand.
    second.Memo1.document()->setModified(true);
    second.Copy().CopyNow();
    EXPECT_EQ(CopyIn(form->Copy().CopyPath()).file.text, "first");
    EXPECT_EQ(CopyIn(second.Copy().CopyPath()).file.text, "second");
}

TEST_F(RecoveryTest, ACopyLeftBehindIsOfferedAtTheNextStart) {
    const auto file = dir / "prog.txt";
    struct Row {
        vcl::BoxAnswer answer;
        std::string text, title;
        bool modified, left;
    } rows[] = {
        {vcl::BoxAnswer::Yes, "x = 'ё'\ny = 2", "prog.txt[*] — RuScript", true, false},
        {vcl::BoxAnswer::No, "", "Без имени[*] — RuScript", false, false},
        {vcl::BoxAnswer::Cancel, "", "Без имени[*] — RuScript", false, true}, // for next time
    };
    // Each answer has its own outcome: Yes restores the text and its file name and removes the
    // copy, No removes the copy and leaves an empty new text, Cancel leaves both the window and
    // the copy alone.
    for (const Row& row : rows) {
        const QString left = Leave(Copy(Q(file), QStringLiteral("x = 'ё'\ny = 2")));
        boxes.clear();
        answers = {row.answer};
        form = std::make_unique<TForm1>();
        form->Begin({});
        EXPECT_EQ(boxes, (Boxes{{vcl::BoxKind::Question,
                                 "Восстановить несохранённый текст?\n\nprog.txt, копия от "
                                 "24.12.2026 09:30",
                                 false}}));
        EXPECT_EQ(form->Memo1.PlainText().toStdString(), row.text);
        // The "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it as it was
        // set, so it reads the same in each row whatever the modified state.
        EXPECT_EQ(form->windowTitle().toStdString(), row.title);
        EXPECT_EQ(form->Memo1.document()->isModified(), row.modified);
        EXPECT_EQ(QFile::exists(left), row.left);
        // Cancel leaves the copy in place, so it is removed here to let every row start from its
        // own file only.
        QFile::remove(left);
    }
    // Taken back, it is saved to its file in its encoding and with its line breaks.
    answers = {};
    Leave(Copy(Q(file), QStringLiteral("x = 'ё'\ny = 2")));
    answers = {vcl::BoxAnswer::Yes};
    form = std::make_unique<TForm1>();
    form->Begin({});
    form->btnSave.click();
    // The file never existed before this save, so its bytes come from the copy alone: UTF-8 and
    // LF, as the copy recorded them.
    EXPECT_EQ(ReadFile(file), "x = 'ё'\ny = 2");
    EXPECT_EQ(Files(), QStringList{});
}

// A copy that cannot be read whole is never deleted: it is kept under another name and the
// user is told where; one cut short gives back what it holds, and says so.
TEST_F(RecoveryTest, DamagedCopiesAreKeptAndSaidSo) {
    const QString folder = app::RecoveryFolder();
    Leave(Copy(QString(), QStringLiteral("абв"), 10), QStringLiteral("a-cut"));
    // Two bytes of text go and two come, so the length in the header still agrees and only the
    // encoding is wrong: 0xFF and 0xFE never occur in UTF-8.
    QByteArray broken = Copy(QString(), QStringLiteral("xx"));
    broken.chop(2);
    Leave(broken + "\xFF\xFE", QStringLiteral("b-broken"));
    Leave("not a copy at all", QStringLiteral("c-foreign"));
    {
        QFile huge(Leave(Copy(QString(), QStringLiteral("x")), QStringLiteral("d-huge")));
        ASSERT_TRUE(huge.resize(qint64{200} << 20)); // sparse: 200 MB that take no room
    }
    { // the one cut short the oldest, so that it comes last, after the others are told
        // setFileTime works on an open file only. A minute back is enough to put this copy behind
        // the others, which have just been written.
        QFile cut(folder + QStringLiteral("/a-cut.copy"));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        cut.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                        QFileDevice::FileModificationTime);
    }
    // The order of the boxes is not fixed, so a queue of answers would not fit; the presenter
    // answers by kind, Yes to the question and Ok to the errors.
    vcl::SetBoxPresenter([this](const vcl::BoxRequest& request) {
        boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
        return request.kind == vcl::BoxKind::Question ? vcl::BoxAnswer::Yes : vcl::BoxAnswer::Ok;
    });
    form = std::make_unique<TForm1>();
    form->Begin({});
    auto kept = [&](const char* name, const char* why) {
        return Box{vcl::BoxKind::Error,
                   "Копию несохранённого текста нельзя восстановить: " + std::string(why) +
                       ". Она оставлена в файле " + folder.toStdString() + "/" + name +
                       ".copy.damaged.",
                   false};
    };
    std::vector<Box> expected = {
        kept("b-broken", "её текст не в UTF-8"),
        kept("d-huge", "она слишком велика (200,0 МБ)"),
        kept("c-foreign", "это не копия RuScript или она повреждена"),
        {vcl::BoxKind::Question,
         "Восстановить несохранённый текст?\n\nБез имени, копия от 24.12.2026 09:30\nКопия "
         "неполная: в ней 6 из 10 байт.",
         false},
    };
    // The copies come the latest first: sort the boxes as the expected list has them.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        // Errors sort before the question because false is less than true, then by text. The error
        // texts first differ at the reason, where "её" < "она" < "это" in UTF-8 bytes, so d-huge
        // stands before c-foreign in the expected list.
        return std::make_pair(a.kind == vcl::BoxKind::Question, a.text) <
               std::make_pair(b.kind == vcl::BoxKind::Question, b.text);
    });
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(form->Memo1.PlainText(), "абв");
    for (const char* name : {"b-broken", "c-foreign", "d-huge"})
        EXPECT_TRUE(QFile::exists(folder + u'/' + name + ".copy.damaged")) << name;

    boxes.clear();
    // The old window ends before the new one is built, so its own copy of the restored text is
    // gone and cannot be offered. The damaged files now end in ".copy.damaged" and are not taken
    // up again.
    form.reset();
    form = std::make_unique<TForm1>();
    form->Begin({});
    EXPECT_TRUE(boxes.empty()) << "each is told once";
}

TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsSaidOnce) {
    QDir().mkpath(QFileInfo(app::RecoveryFolder()).path());
    QFile blocker(app::RecoveryFolder()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Type("x = 1");
    form->Copy().CopyNow();
    // Only the start is compared, as the reason that follows comes from the system.
    EXPECT_TRUE(form->lblStatus.text().startsWith("Копия несохранённого текста не записана: "))
        << form->lblStatus.text().toStdString();
    // With the label cleared, a repeated message would show; the edit after it gives the second
    // CopyNow a changed text to write.
    form->lblStatus.clear();
    form->Memo1.appendPlainText(QStringLiteral("y = 2"));
    form->Copy().CopyNow();
    EXPECT_EQ(form->lblStatus.text(), "") << "said once";
    EXPECT_EQ(form->Memo1.PlainText(), "x = 1\ny = 2");
    // The blocker is a file, which removeRecursively in TearDown does not delete; left there, it
    // would stop later tests from making the folder.
    QFile::remove(app::RecoveryFolder());
}

// A window in a process of its own is typed into, copies its text and is killed; the next
// start offers the text back.
TEST_F(RecoveryTest, AKilledWindowsTextComesBack) {
    // The child inherits this process's environment, and with it the settings and data folders set
    // in main, so both children look for copies in the same place.
    QProcess typing;
    typing.start(QStringLiteral(RUSCRIPT_RECOVERY_CHILD),
                 {QStringLiteral("type"), QStringLiteral("СООБЩИТЬ 'не пропало'")});
    ASSERT_TRUE(typing.waitForStarted());
    QByteArray said;
    // The output may come in pieces, so it is gathered until the word is whole. The wait also ends
    // when nothing arrives for 20 seconds or the child exits, and the ASSERT then shows its error
    // output.
    while (!said.contains("copied") && typing.waitForReadyRead(20000))
        said += typing.readAllStandardOutput();
    ASSERT_TRUE(said.contains("copied"))
        << said.toStdString() << typing.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(typing.processId()), SIGKILL);
    ASSERT_TRUE(typing.waitForFinished());
    // An end by a signal counts as a crash for QProcess, which proves that the child did not leave
    // by its own way out.
    EXPECT_EQ(typing.exitStatus(), QProcess::CrashExit);

    QProcess starting;
    starting.start(QStringLiteral(RUSCRIPT_RECOVERY_CHILD), {QStringLiteral("start")});
    ASSERT_TRUE(starting.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(starting.readAllStandardOutput()).split(u'\n');
    // Four lines are printed, each ending in a line break, so the split gives a fifth, empty item.
    ASSERT_EQ(lines.size(), 5) << lines.join(u'|').toStdString();
    // The child prints line breaks as a backslash and "n" to keep a box on one line, hence the
    // escaped backslashes. The date is matched by shape only, since the copy was written just now.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^box: Восстановить несохранённый текст\\?\\\\n\\\\nБез "
                                   "имени, копия от \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], "text: СООБЩИТЬ 'не пропало'");
    EXPECT_EQ(lines[2], "title: Без имени[*] — RuScript");
    EXPECT_EQ(lines[3], "modified: yes");
    EXPECT_EQ(Files(), QStringList{}) << "the second window ended cleanly: no copy is left";
}
