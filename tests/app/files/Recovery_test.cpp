// Autosave and recovery: the copy of the unsaved text, and what the next start does with a copy
// that a window left when it ended uncleanly.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

namespace {

class RecoveryTest : public WindowTest {
protected:
    void SetUp() override {
        QDir(app::RecoveryFolder()).removeRecursively(); // nothing left by another test
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        QDir(app::RecoveryFolder()).removeRecursively();
    }

    // The text replaced by an edit, as the user types over it: still unsaved, its copy kept.
    void Edit(const std::string& utf8) {
        QTextCursor all(form->Memo1.document());
        all.select(QTextCursor::Document);
        all.insertText(QString::fromStdString(utf8));
    }
    static QStringList Files() {
        return QDir(app::RecoveryFolder()).entryList(QDir::Files, QDir::Name);
    }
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
        QDir().mkpath(app::RecoveryFolder());
        const QString path = app::RecoveryFolder() + u'/' + name + QStringLiteral(".copy");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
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
    form->Autosave().CopyNow();
    EXPECT_EQ(Files(), QStringList{}) << "nothing unsaved: no copy";

    auto file = WriteFile("prog.txt", "x = 'ё'\ny = 2\n"); // UTF-8 with LF
    names = {Q(file)};
    form->btnOpen.click();
    form->Memo1.appendPlainText(QStringLiteral("z = 3"));
    form->Autosave().CopyNow();
    ASSERT_TRUE(QFile::exists(form->Autosave().CopyPath()));
    EXPECT_EQ(Files().size(), 2) << "the copy and this window's lock";
    const app::RecoveryCopy copy = CopyIn(form->Autosave().CopyPath());
    EXPECT_EQ(copy.fileName, Q(file));
    EXPECT_EQ(copy.file.text, "x = 'ё'\ny = 2\n\nz = 3");
    EXPECT_EQ(copy.file.encoding, rtl::TextEncoding::Utf8);
    EXPECT_EQ(copy.file.breaks, app::LineBreak::Lf);

    form->btnSave.click();
    EXPECT_EQ(Files(), QStringList{}) << "saved: the copy goes";

    Type("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    form->btnRun.click(); // before each run
    EXPECT_TRUE(QFile::exists(form->Autosave().CopyPath()));
    form->btnStop.click();
    WaitForRunEnd();
    form.reset(); // the window ends cleanly
    EXPECT_EQ(Files(), QStringList{});
    EXPECT_EQ(boxes, (Boxes{Result("")}));
}

// A pause in typing writes the copy on the copy's thread; a copy asked for meanwhile waits for
// it, so that an older text never takes the place of a newer one, and a save still takes the
// copy away.
TEST_F(RecoveryTest, APauseInTypingCopiesTheTextOnAThreadOfItsOwn) {
    auto holds = [&](const QString& text) {
        return Until([&] {
            return !form->Autosave().Busy() && QFile::exists(form->Autosave().CopyPath()) &&
                   CopyIn(form->Autosave().CopyPath()).file.text == text;
        });
    };
    form->Autosave().CopyEvery(24 * 3600 * 1000); // the pause in typing alone writes it
    Type("x = 1");
    ASSERT_TRUE(holds("x = 1"));

    Edit("x = 2");
    form->Autosave().CopySoon();
    EXPECT_TRUE(form->Autosave().Busy());
    Edit("x = 3");
    form->Autosave().CopySoon(); // asked again while one is on its way: written after it
    EXPECT_TRUE(holds("x = 3"));

    Edit("x = 4");
    form->Autosave().CopySoon();
    Edit("x = 5");
    form->Autosave().CopyNow(); // before a run: after the copy on its way, and at once
    EXPECT_FALSE(form->Autosave().Busy());
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 5");
    QCoreApplication::processEvents(); // the older copy's end, posted to the window: nothing
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 5");
    EXPECT_EQ(form->lblCopyNote.text(), "");

    names = {Q(dir / "prog.txt")};
    Edit("x = 6");
    form->Autosave().CopySoon();
    form->btnSave.click(); // saved while a copy is on its way: no copy is left
    EXPECT_EQ(Files(), QStringList{});
    ASSERT_TRUE(Until([&] { return !form->Autosave().Busy(); }));
    EXPECT_EQ(Files(), QStringList{});
}

TEST_F(RecoveryTest, TwoWindowsKeepTheirOwnCopies) {
    Type("first");
    form->Autosave().CopyNow();
    TForm1 second;
    second.Begin({});
    EXPECT_TRUE(boxes.empty()) << "the first window's copy is its own, and it lives";
    second.Memo1.setPlainText(QStringLiteral("second"));
    second.Memo1.document()->setModified(true);
    second.Autosave().CopyNow();
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "first");
    EXPECT_EQ(CopyIn(second.Autosave().CopyPath()).file.text, "second");
}

namespace {

// What a real box showed: its text and its buttons' captions.
struct Shown {
    std::string text;
    QStringList captions;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    return out << '"' << shown.text << "\" " << shown.captions.join(u'|').toStdString();
}

// Answers the real boxes as they open, in turn, as the user does: a click on the button with
// the caption given, or the key Esc or Enter. A box more than the answers gets Esc.
class BoxAnswers : public QObject {
public:
    explicit BoxAnswers(QStringList answers) : answers_(std::move(answers)) {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, &BoxAnswers::Look);
        timer_.start();
    }
    std::vector<Shown> shown;

private:
    void Look() {
        auto* box = dynamic_cast<vcl::TMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool()) return;
        box->setProperty("answered", true);
        Shown seen;
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) seen.text = label->text().toStdString();
        for (const QPushButton* button : box->findChildren<QPushButton*>())
            seen.captions << button->text();
        shown.push_back(seen);
        const QString answer = answers_.isEmpty() ? QStringLiteral("Esc") : answers_.takeFirst();
        if (answer == "Esc") return QTest::keyClick(box, Qt::Key_Escape);
        if (answer == "Enter") return QTest::keyClick(box, Qt::Key_Return);
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == answer) return button->click();
        ADD_FAILURE() << "no button " << answer.toStdString();
        box->close();
    }

    QStringList answers_;
    QTimer timer_;
};

} // namespace

// Each button of the question, in the real box: "Восстановить" takes the copy back as unsaved
// changes to its file (Enter too); "Удалить копию" asks once more, and only "Удалить" deletes
// it (Esc, Enter or "Не удалять" bring the question back); "Решить позже" and Esc keep it for
// the next start.
TEST_F(RecoveryTest, ACopyLeftBehindIsOfferedAtTheNextStart) {
    const auto file = dir / "prog.txt";
    const Shown question{"Восстановить несохранённый текст?\n\nprog.txt, копия от 24.12.2026 09:30",
                         {"&Восстановить", "&Удалить копию", "Решить &позже"}};
    const Shown sure{"Удалить копию несохранённого текста? Её нельзя будет вернуть.\n\n"
                     "prog.txt, копия от 24.12.2026 09:30",
                     {"&Удалить", "&Не удалять"}};
    struct Row {
        QStringList answers;
        std::vector<Shown> shown;
        bool restored, left;
    } rows[] = {
        {{"&Восстановить"}, {question}, true, false},
        {{"&Удалить копию", "&Удалить"}, {question, sure}, false, false},
        {{"&Удалить копию", "Enter", "Enter"}, {question, sure, question}, true, false},
        {{"&Удалить копию", "&Не удалять", "&Удалить копию", "Esc", "Решить &позже"},
         {question, sure, question, sure, question},
         false,
         true},
        {{"Esc"}, {question}, false, true}, // for next time
    };
    vcl::SetBoxPresenter({}); // the real boxes
    for (const Row& row : rows) {
        const QString left = Leave(Copy(Q(file), QStringLiteral("x = 'ё'\ny = 2")));
        form = std::make_unique<TForm1>();
        BoxAnswers answers(row.answers);
        form->Begin({});
        const std::string how = row.answers.join(u'|').toStdString();
        EXPECT_EQ(answers.shown, row.shown) << how;
        EXPECT_EQ(form->Memo1.PlainText().toStdString(), row.restored ? "x = 'ё'\ny = 2" : "")
            << how;
        EXPECT_EQ(form->windowTitle().toStdString(),
                  row.restored ? "prog.txt[*] — RuScript" : "Без имени[*] — RuScript")
            << how;
        EXPECT_EQ(form->Memo1.document()->isModified(), row.restored) << how;
        EXPECT_EQ(QFile::exists(left), row.left) << how;
        QFile::remove(left);
    }
    // Taken back, it is saved to its file in its encoding and with its line breaks.
    Leave(Copy(Q(file), QStringLiteral("x = 'ё'\ny = 2")));
    form = std::make_unique<TForm1>();
    {
        BoxAnswers answers({"&Восстановить"});
        form->Begin({});
    }
    form->btnSave.click();
    EXPECT_EQ(ReadFile(file), "x = 'ё'\ny = 2");
    EXPECT_EQ(Files(), QStringList{});
}

// A copy that cannot be read whole is never deleted: it is kept under another name and the
// user is told where; one cut short gives back what it holds, and says so.
TEST_F(RecoveryTest, DamagedCopiesAreKeptAndSaidSo) {
    const QString folder = app::RecoveryFolder();
    Leave(Copy(QString(), QStringLiteral("абв"), 10), QStringLiteral("a-cut"));
    QByteArray broken = Copy(QString(), QStringLiteral("xx"));
    broken.chop(2);
    Leave(broken + "\xFF\xFE", QStringLiteral("b-broken"));
    Leave("not a copy at all", QStringLiteral("c-foreign"));
    {
        QFile huge(Leave(Copy(QString(), QStringLiteral("x")), QStringLiteral("d-huge")));
        ASSERT_TRUE(huge.resize(qint64{200} << 20)); // sparse: 200 MB that take no room
    }
    { // the one cut short the oldest, so that it comes last, after the others are told
        QFile cut(folder + QStringLiteral("/a-cut.copy"));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        cut.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                        QFileDevice::FileModificationTime);
    }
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
        return std::make_pair(a.kind == vcl::BoxKind::Question, a.text) <
               std::make_pair(b.kind == vcl::BoxKind::Question, b.text);
    });
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(form->Memo1.PlainText(), "абв");
    for (const char* name : {"b-broken", "c-foreign", "d-huge"})
        EXPECT_TRUE(QFile::exists(folder + u'/' + name + ".copy.damaged")) << name;

    boxes.clear();
    form.reset();
    form = std::make_unique<TForm1>();
    form->Begin({});
    EXPECT_TRUE(boxes.empty()) << "each is told once";
}

// ---- a copy that cannot be written ----

// Until one is written, the note under the editor says why in Russian, a run's start does not
// take it away, and each copy tries again, the lock too.
TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsSaidUntilOneIsWritten) {
    const QString folder = app::RecoveryFolder();
    struct Row {
        std::string how;
        std::function<void()> spoil, mend;
        std::string note;
    } rows[] = {
        {"a file where the folder should be",
         [&] {
             QDir().mkpath(QFileInfo(folder).path());
             QFile blocker(folder);
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         [&] { QFile::remove(folder); },
         "Копия несохранённого текста не записана: " + folder.toStdString() + " — это не папка"},
        {"a folder where the lock should be", [&] { QDir().mkpath(form->Autosave().LockPath()); },
         [&] { QDir().rmdir(form->Autosave().LockPath()); },
         "Копия несохранённого текста не записана: файл блокировки не создан"},
    };
    for (const Row& row : rows) {
        form = std::make_unique<TForm1>();
        row.spoil();
        Type("x = 1");
        form->Autosave().CopyNow();
        EXPECT_EQ(form->lblCopyNote.text().toStdString(), row.note) << row.how;
        EXPECT_FALSE(form->lblCopyNote.isHidden()) << row.how;
        form->btnRun.click(); // a run's start tries again, and takes no note away
        WaitForRunEnd();
        EXPECT_EQ(form->lblCopyNote.text().toStdString(), row.note) << row.how;
        EXPECT_FALSE(QFile::exists(form->Autosave().CopyPath())) << row.how;
        row.mend();
        form->Autosave().CopyNow(); // the same text: still to be copied
        EXPECT_EQ(form->lblCopyNote.text().toStdString(), "") << row.how;
        EXPECT_TRUE(form->lblCopyNote.isHidden()) << row.how;
        EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 1") << row.how;
        // The lock is held: another window takes no copy of a live one.
        EXPECT_TRUE(app::LeftCopies().empty()) << row.how;
    }
}

namespace {

// A file system mounted over a folder for one test, taken away at its end; `why` says why it
// could not be (only root can mount).
class TestMount {
public:
    // A tmpfs of `size` ("64k"), or (no size) the folder itself again, read-only.
    TestMount(const QString& folder, const char* size, std::string& why)
        : path_(QFile::encodeName(folder).toStdString()) {
        QDir().mkpath(folder);
        const std::string options = size ? std::string("size=") + size : std::string();
        const bool made =
            size ? ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0
                 : ::mount(path_.c_str(), path_.c_str(), "none", MS_BIND, nullptr) == 0;
        if (!made) {
            why = "cannot mount over " + path_ + ": " + std::strerror(errno);
            return;
        }
        mounted_ = true;
        if (!size && ::mount("none", path_.c_str(), "none", MS_REMOUNT | MS_BIND | MS_RDONLY,
                             nullptr) != 0)
            why = std::string("cannot make the bind read-only: ") + std::strerror(errno);
    }
    ~TestMount() { Unmount(); }
    TestMount(const TestMount&) = delete;
    TestMount& operator=(const TestMount&) = delete;
    void Unmount() {
        if (std::exchange(mounted_, false)) ::umount2(path_.c_str(), MNT_DETACH);
    }

private:
    std::string path_;
    bool mounted_ = false;
};

} // namespace

// A full disk: the new copy is not written (a short one too, whose bytes fail only when they
// are flushed), the one before stays whole and is said to; once there is room, it is written.
TEST_F(RecoveryTest, AFullDiskKeepsThePreviousCopy) {
    std::string why;
    TestMount small(app::RecoveryFolder(), "64k", why);
    if (!why.empty()) GTEST_SKIP() << why;
    form = std::make_unique<TForm1>();
    Type("x = 'первая'");
    form->Autosave().CopyNow();
    ASSERT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 'первая'");
    const QString filler = app::RecoveryFolder() + QStringLiteral("/filler");
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (fill.write(block) == block.size()) {
        }
    }
    Edit("x = 'вторая'");
    form->Autosave().CopyNow();
    EXPECT_EQ(form->lblCopyNote.text().toStdString(),
              "Копия несохранённого текста не записана: на диске нет места; прежняя копия цела");
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 'первая'");
    EXPECT_EQ(Files().size(), 3) << "the copy, the lock and the filler: nothing half written";
    QFile::remove(filler);
    form->Autosave().CopyNow();
    EXPECT_EQ(form->lblCopyNote.text().toStdString(), "");
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 'вторая'");
    form.reset();
}

// A folder that cannot be written: said in Russian (no system text in English), kept under the
// editor through a run, gone once a copy is written again.
TEST_F(RecoveryTest, AReadOnlyFolderIsSaidInRussianThroughARun) {
    form = std::make_unique<TForm1>();
    Type("x = 1");
    form->Autosave().CopyNow(); // the folder, the lock and a copy
    ASSERT_TRUE(QFile::exists(form->Autosave().CopyPath()));
    std::string why;
    std::optional<TestMount> readOnly;
    const bool root = ::geteuid() == 0;
    if (root)
        readOnly.emplace(app::RecoveryFolder(), nullptr, why);
    else // the rights of the folder and the copy stop all but root
        for (const QString& path : {app::RecoveryFolder(), form->Autosave().CopyPath()})
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!why.empty()) GTEST_SKIP() << why;
    Edit("x = 2");
    form->btnRun.click(); // the copy before the run fails
    WaitForRunEnd();
    const std::string cause = root ? "диск доступен только для чтения" : "нет прав на запись";
    EXPECT_EQ(form->lblCopyNote.text().toStdString(),
              "Копия несохранённого текста не записана: " + cause + "; прежняя копия цела");
    EXPECT_FALSE(form->lblCopyNote.isHidden()) << "the run's start left it";
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 1");
    if (readOnly) readOnly->Unmount();
    for (const QString& path : {app::RecoveryFolder(), form->Autosave().CopyPath()})
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    form->Autosave().CopyNow();
    EXPECT_TRUE(form->lblCopyNote.isHidden());
    EXPECT_EQ(CopyIn(form->Autosave().CopyPath()).file.text, "x = 2");
}

// Only a regular file is read as a copy: a link (to /dev/zero, to a pipe, to a copy, dangling),
// a pipe or a folder named as a copy is set aside, and said so, without a read that would not
// end; a copy among them is still offered.
TEST_F(RecoveryTest, EntriesThatAreNoRegularFileAreSetAside) {
    const QString folder = app::RecoveryFolder();
    const QString real = Leave(Copy(QString(), QStringLiteral("x = 'настоящая'")), "real");
    const QString fifo = folder + QStringLiteral("/fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row {
        QString name;
        std::function<bool(const QString& path)> make;
        std::string why;
    } rows[] = {
        {"zero", [](const QString& p) { return QFile::link("/dev/zero", p); },
         "это ссылка, а не файл"},
        {"to-fifo", [&](const QString& p) { return QFile::link(fifo, p); },
         "это ссылка, а не файл"},
        {"to-copy", [&](const QString& p) { return QFile::link(real, p); },
         "это ссылка, а не файл"},
        {"dangling", [&](const QString& p) { return QFile::link(folder + "/none", p); },
         "это ссылка, а не файл"},
        {"pipe",
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         "это не обычный файл"},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "это не обычный файл"},
    };
    std::vector<Box> expected;
    for (const Row& row : rows) {
        const QString path = folder + u'/' + row.name + QStringLiteral(".copy");
        ASSERT_TRUE(row.make(path)) << row.name.toStdString();
        expected.push_back(Error("Копию несохранённого текста нельзя восстановить: " + row.why +
                                 ". Она оставлена в файле " + path.toStdString() + ".damaged."));
    }
    vcl::SetBoxPresenter([this](const vcl::BoxRequest& request) {
        boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
        // each error box OK; the question "Удалить копию", and "Удалить": every copy is seen
        return request.kind == vcl::BoxKind::Question
                   ? (request.text.startsWith("Удалить") ? vcl::BoxAnswer::Yes : vcl::BoxAnswer::No)
                   : vcl::BoxAnswer::Ok;
    });
    form->Begin({});
    ASSERT_EQ(boxes.size(), std::size(rows) + 2);
    const auto question = std::find_if(boxes.begin(), boxes.end(), [](const Box& box) {
        return box.kind == vcl::BoxKind::Question;
    });
    ASSERT_NE(question, boxes.end()) << "the regular copy is offered";
    EXPECT_NE(question->text.find("Восстановить несохранённый текст?"), std::string::npos);
    boxes.erase(question, question + 2); // and the question whether to delete it
    EXPECT_FALSE(QFile::exists(real));
    auto byText = [](const Box& a, const Box& b) { return a.text < b.text; };
    std::sort(boxes.begin(), boxes.end(), byText);
    std::sort(expected.begin(), expected.end(), byText);
    EXPECT_EQ(boxes, expected);
    for (const Row& row : rows) {
        const QFileInfo kept(folder + u'/' + row.name + QStringLiteral(".copy.damaged"));
        EXPECT_TRUE(kept.isSymLink() || kept.exists()) << row.name.toStdString();
    }
}

// The README names the folder where the copies are.
TEST_F(RecoveryTest, TheReadmeNamesTheFolderOfTheCopies) {
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_TRUE(app::RecoveryFolder().startsWith(data + u'/'));
    const std::string within = app::RecoveryFolder().mid(data.size()).toStdString() + "/";
    const std::string readme = ReadFile(RUSCRIPT_SOURCE_DIR "/README.md");
    EXPECT_NE(readme.find("`~/.local/share" + within + "`"), std::string::npos) << within;
    EXPECT_NE(readme.find("`$XDG_DATA_HOME" + within + "`"), std::string::npos) << within;
}

// A window in a process of its own is typed into and killed once its copy holds the text:
// copied before a run, or a moment after the typing stopped; the next start offers it back.
TEST_F(RecoveryTest, AKilledWindowsTextComesBack) {
    struct Row {
        QString how, text;
    } rows[] = {
        {"run", "СООБЩИТЬ 'не пропало'"},
        {"type", "x = 'набрано'\nСООБЩИТЬ x"}, // and no run: the pause in typing
    };
    for (const Row& row : rows) {
        const std::string how = row.how.toStdString();
        QProcess typing;
        typing.start(QStringLiteral(RUSCRIPT_RECOVERY_CHILD), {row.how, row.text});
        ASSERT_TRUE(typing.waitForStarted(kPatienceMs)) << how;
        auto copied = [&] {
            for (const QString& name : QDir(app::RecoveryFolder()).entryList({"*.copy"})) {
                QFile file(app::RecoveryFolder() + u'/' + name);
                QString why;
                const auto copy = file.open(QIODevice::ReadOnly)
                                      ? app::ParseCopy(file.readAll(), why)
                                      : std::nullopt;
                if (copy && copy->file.text == row.text) return true;
            }
            return false;
        };
        ASSERT_TRUE(Until([&] { return copied() || typing.state() == QProcess::NotRunning; }));
        ASSERT_TRUE(copied()) << how << typing.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(typing.processId()), SIGKILL);
        ASSERT_TRUE(typing.waitForFinished(kPatienceMs)) << how;
        EXPECT_EQ(typing.exitStatus(), QProcess::CrashExit) << how;

        QProcess starting;
        starting.start(QStringLiteral(RUSCRIPT_RECOVERY_CHILD), {QStringLiteral("start")});
        ASSERT_TRUE(starting.waitForFinished(kPatienceMs)) << how;
        const QStringList lines = QString::fromUtf8(starting.readAllStandardOutput()).split(u'\n');
        ASSERT_EQ(lines.size(), 5) << how << lines.join(u'|').toStdString();
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^box: Восстановить несохранённый текст\\?\\\\n\\\\nБез "
                                       "имени, копия от \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"))
                        .match(lines[0])
                        .hasMatch())
            << lines[0].toStdString();
        EXPECT_EQ(lines[1], "text: " + QString(row.text).replace(u'\n', QStringLiteral("\\n")))
            << how;
        EXPECT_EQ(lines[2], "title: Без имени[*] — RuScript") << how;
        EXPECT_EQ(lines[3], "modified: yes") << how;
        EXPECT_EQ(Files(), QStringList{}) << how << ": the second window ended cleanly";
    }
}
