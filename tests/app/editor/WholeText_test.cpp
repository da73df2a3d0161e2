// The text replaced whole (a new text, a file opened, a recent or a dropped file, a recovered
// copy, an example) after a fault, a pause or a step shown again: every mark over the old text
// goes with it, and the editor takes keys as before. A mark that outlived its text would be
// read and written inside Qt at the next key, where no sanitizer looks: CI runs these tests
// under valgrind's memcheck as well.
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>

#include "WindowSupport.h"

using namespace window_support;
using Kind = app::CodeEditor::MarkKind;

namespace {

// A loop for the line counts and the steps, a warning (the second "=" compares) and a fault
// on its last line.
const char* kMarked = "ц = 0\nПОКА ц < 3 ЦИКЛ\n  ц = ц + 1\nКОНЕЦЦИКЛА\nа = ц = 3\nx = ц / 0";

class WholeTextTest : public SteppingWindowTest {
protected:
    void SetUp() override {
        QDir(app::RecoveryFolder()).removeRecursively();
        SteppingWindowTest::SetUp();
    }
    void TearDown() override {
        SteppingWindowTest::TearDown();
        QDir(app::RecoveryFolder()).removeRecursively();
    }

    // Every kind of mark over the text at once: a breakpoint, the check's marks, the fault,
    // the line counts, a step of the recording shown again, the partners of a keyword.
    void MarkEverything() {
        Type(kMarked);
        form->MainMenu1.actLineCounts.setChecked(true);
        RunAndWait();
        form->Memo1.ToggleBreakpoint(3);
        form->Checking().CheckNow();
        ASSERT_TRUE(Until([&] { return !form->Checking().Busy(); }));
        Key(Qt::Key_F8, Qt::ShiftModifier); // a step of the recording
        QTextCursor cursor(form->Memo1.document()->findBlockByNumber(1));
        form->Memo1.setTextCursor(cursor); // on "ПОКА": its partners light up
        for (Kind kind : {Kind::Warning, Kind::Fault, Kind::Step, Kind::Match})
            ASSERT_FALSE(form->Memo1.Marks(kind).isEmpty()) << int(kind);
        ASSERT_TRUE(form->Memo1.ShowsLineCounts());
        ASSERT_EQ(form->Memo1.Breakpoints(), std::vector<int32_t>{3});
    }

    // Keys as the user types them, Cyrillic letters included.
    void Keys(const QString& text) {
        for (QChar ch : text) {
            const Qt::Key key = ch == u'\n' ? Qt::Key_Return : Qt::Key_unknown;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&form->Memo1, &press);
        }
    }

    // No mark of the old text is left, and typing and undoing work on the new one.
    void ExpectNothingLeftOf(const std::string& how, const QString& text) {
        for (Kind kind : {Kind::Check, Kind::Warning, Kind::Match, Kind::Fault, Kind::Step})
            EXPECT_TRUE(form->Memo1.Marks(kind).isEmpty())
                << how << ": marks of kind " << int(kind);
        EXPECT_FALSE(form->Memo1.ShowsLineCounts()) << how;
        EXPECT_EQ(form->Memo1.Breakpoints(), std::vector<int32_t>{}) << how;
        EXPECT_EQ(form->Memo1.PlainText(), text) << how;
        form->Memo1.moveCursor(QTextCursor::End);
        Keys(QStringLiteral("\nжёлтый шар"));
        form->Memo1.moveCursor(QTextCursor::Start);
        Keys(QStringLiteral("щ"));
        EXPECT_EQ(form->Memo1.PlainText(), u'щ' + text + QStringLiteral("\nжёлтый шар")) << how;
        form->Memo1.undo();
        EXPECT_EQ(form->Memo1.PlainText(), text + QStringLiteral("\nжёлтый шар")) << how;
    }

    void Drop(const QString& fileName) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(fileName)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form->Memo1.viewport(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Memo1.viewport(), &drop);
        // It opens after the drop has ended, once the question is answered.
        ASSERT_TRUE(Until([&] { return !form->Memo1.document()->isModified(); }));
    }
};

} // namespace

TEST_F(WholeTextTest, EveryWayOfReplacingTheTextLetsGoOfItsMarks) {
    const QString file = Q(WriteFile("other.txt", Cp("СООБЩИТЬ 'другой'")));
    const QString example = QStringLiteral(RUSCRIPT_SOURCE_DIR "/examples/factorial.txt");
    const QString exampleText = app::ReadProgramFile(example).text;
    struct Row {
        std::string how;
        std::function<void()> replace;
        QString text; // what the editor holds after it
    };
    const Row rows[] = {
        {"Новый", [&] { form->MainMenu1.actNew.trigger(); }, QString()},
        {"Открыть",
         [&] {
             names = {file};
             form->MainMenu1.actOpen.trigger();
         },
         QStringLiteral("СООБЩИТЬ 'другой'")},
        {"a recent file",
         [&] {
             form->Recent().Add(file);
             emit form->MainMenu1.menuRecent.aboutToShow();
             form->MainMenu1.menuRecent.actions().first()->trigger();
         },
         QStringLiteral("СООБЩИТЬ 'другой'")},
        {"a dropped file", [&] { Drop(file); }, QStringLiteral("СООБЩИТЬ 'другой'")},
        {"an example", [&] { form->OpenExample(example); }, exampleText},
        {"an example of the help", [&] { form->OpenExampleText(QStringLiteral("СООБЩИТЬ 1")); },
         QStringLiteral("СООБЩИТЬ 1")},
        {"a recovered copy",
         [&] {
             QDir().mkpath(app::RecoveryFolder());
             QFile left(app::RecoveryFolder() + QStringLiteral("/left.copy"));
             ASSERT_TRUE(left.open(QIODevice::WriteOnly));
             left.write(app::CopyBytes(
                 {QString(),
                  {QStringLiteral("x = 'копия'"), rtl::TextEncoding::Utf8, app::LineBreak::Lf},
                  QDateTime::currentDateTime()}));
             left.close();
             answers = {vcl::BoxAnswer::Yes};
             form->Begin({});
         },
         QStringLiteral("x = 'копия'")},
        {"an empty text set by a test", [&] { form->Memo1.setPlainText(QString()); }, QString()},
        {"a text set by a test", [&] { form->Memo1.setPlainText(QStringLiteral("y = 2")); },
         QStringLiteral("y = 2")},
    };
    for (const Row& row : rows) {
        MarkEverything();
        answers.clear(); // "Сохранить изменения?": "Нет"
        row.replace();
        ExpectNothingLeftOf(row.how, row.text);
        QCoreApplication::processEvents();
    }
}

// A run paused, then stopped; a run that ended, with a step of it shown again: a new text
// takes keys.
TEST_F(WholeTextTest, AfterAPauseAndAStepShownAgainANewTextTakesKeys) {
    Type(kMarked);
    Key(Qt::Key_F7);
    Key(Qt::Key_F7);
    ASSERT_TRUE(form->Paused());
    ASSERT_FALSE(form->Memo1.Marks(Kind::Step).isEmpty());
    Key(Qt::Key_Escape);
    ASSERT_FALSE(form->Running());
    form->MainMenu1.actNew.trigger();
    ExpectNothingLeftOf("after a pause", QString());

    Type("ц = 1\nц = 2");
    RunAndWait();
    Key(Qt::Key_F8, Qt::ShiftModifier);
    ASSERT_FALSE(form->Memo1.Marks(Kind::Step).isEmpty());
    form->MainMenu1.actNew.trigger();
    ExpectNothingLeftOf("after a step shown again", QString());
}
