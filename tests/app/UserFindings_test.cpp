// What a new user ran into in the first hour: lost work, lost runs, files in either encoding,
// boxes that did not fit, English texts, marks that got typed over.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

namespace {

// Plays a user's first steps through the window's buttons, keys and dialogs, and compares the
// files, the boxes and the memo afterwards. Most tests queue what the user would do beforehand:
// answers feeds the boxes and names the file dialogs, while boxes records what was shown. Tests
// that must act while a box is open set a presenter of their own, and the last two use the real
// box and the real file dialog. The queues have to be filled before the click or close that uses
// them.
const Box kSaveQuestion{vcl::BoxKind::Question, "Сохранить изменения?", false};

} // namespace

TEST_F(WindowTest, OpeningOverUnsavedTextAsksFirst) {
    auto other = WriteFile("other.txt", Cp("other = 1"));
    auto saved = dir / "saved.txt";
    struct Row {
        vcl::BoxAnswer answer;
        std::deque<std::optional<QString>> names; // the save dialog's, then the open dialog's
        std::string memo;                         // what the memo holds afterwards
        bool savedFirst;
    } rows[] = {
        {vcl::BoxAnswer::Cancel, {}, "typed", false},
        {vcl::BoxAnswer::No, {Q(other)}, "other = 1", false},
        {vcl::BoxAnswer::Yes, {Q(saved), Q(other)}, "other = 1", true},
        {vcl::BoxAnswer::Yes, {std::nullopt}, "typed", false}, // the save cancelled: no open
    };
    for (const auto& row : rows) {
        // Without this, a file saved in an earlier row would pass for one saved in this row.
        std::filesystem::remove(saved);
        form->File().New(); // a new text each time, so that "Да" asks for its name
        boxes.clear();
        proposals.clear();
        Type("typed");
        answers = {row.answer};
        names = row.names;
        form->btnOpen.click();
        EXPECT_EQ(boxes, Boxes{kSaveQuestion});
        EXPECT_EQ(form->Memo1.toPlainText().toStdString(), row.memo);
        EXPECT_EQ(ReadFile(saved), row.savedFirst ? "typed" : "");
        // This also catches a missing dialog: in the last row the save dialog uses up the nullopt,
        // and the memo still holding "typed" shows that no file was opened after it.
        EXPECT_TRUE(names.empty()) << "every dialog that was to be shown was shown";
    }
}

TEST_F(WindowTest, ClosingDuringARunAsksWhileTheRunGoesOn) {
    form->show();
    Type("i = 0 ПОКА 1 = 1 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА");
    StartRunning();
    answers = {vcl::BoxAnswer::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(boxes, Boxes{kSaveQuestion});
    // Waits for steps beyond the number recorded now, after the question was answered, so it
    // passes only if the run really goes on.
    WaitForStepsPast(form->Run().RecordedSteps());
    EXPECT_TRUE(form->Running()) << "Отмена leaves the run untouched";
    EXPECT_TRUE(form->isVisible());

    answers = {vcl::BoxAnswer::No};
    form->close();
    // The window does not close inside close() while a run is active; it goes once the run has
    // stopped.
    WaitForRunEnd();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(boxes, (Boxes{kSaveQuestion, kSaveQuestion})) << "no stop box, no result box";
}

TEST_F(WindowTest, ClosingDuringARunWithSaveSavesThenCloses) {
    form->show();
    Type("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    StartRunning();
    answers = {vcl::BoxAnswer::Yes};
    // The text is new and has no file, so the save asks for a name; being new, it is also written
    // in CP1251.
    names = {Q(dir / "kept.txt")};
    form->close();
    WaitForRunEnd();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadFile(dir / "kept.txt"), Cp("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА"));
    EXPECT_EQ(boxes, Boxes{kSaveQuestion});
}

TEST_F(WindowTest, ClosingDuringARunWithNothingUnsavedStopsAndCloses) {
    form->show();
    // setPlainText leaves the text unmodified, unlike typing, so closing has nothing to ask about.
    form->Memo1.setPlainText(QStringLiteral("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА"));
    answers = {vcl::BoxAnswer::Ok, vcl::BoxAnswer::Ok};
    form->btnRun.click();
    ASSERT_TRUE(Until([&] { return !boxes.empty(); })) << "under way";
    form->close();
    WaitForRunEnd();
    EXPECT_FALSE(form->isVisible());
    ASSERT_FALSE(boxes.empty());
    // How many messages get shown before the stop depends on timing, so each box is checked
    // instead of the count.
    for (const Box& box : boxes)
        EXPECT_EQ(box, Message("1")) << "no question, no stop box, no result box";
}

// The question opens once the third message's box is closed; while it is open the run goes
// on to its fourth message, whose box waits for the answer.
TEST_F(WindowTest, RunMessagesWaitWhileTheCloseQuestionIsOpen) {
    form->show();
    Type("ПОКА 1 ЦИКЛ СООБЩИТЬ 'шаг' КОНЕЦЦИКЛА");
    std::vector<bool> boxWhileAsking;
    std::vector<uint64_t> stepsAtBox; // the run waits at its message's step
    bool asking = false;
    vcl::SetBoxPresenter([&](const vcl::BoxRequest& request) {
        boxes.push_back({request.kind, request.text.toStdString(), request.offerStop});
        if (request.kind != vcl::BoxKind::Question) {
            boxWhileAsking.push_back(asking);
            stepsAtBox.push_back(form->Run().RecordedSteps());
            // The timer closes the window from the event loop, after this presenter has returned
            // and the third box is gone, and not from inside the box.
            if (stepsAtBox.size() == 3) QTimer::singleShot(0, form.get(), [&] { form->close(); });
            return vcl::BoxAnswer::Ok;
        }
        asking = true;
        // Every pass of the loop costs the same number of steps, so the gap between two messages
        // tells where the next one is. With boxes at steps 5 and 9, say, a round is 4, and the
        // third at 13 puts the fourth at 17.
        const uint64_t round = stepsAtBox[1] - stepsAtBox[0];
        EXPECT_TRUE(Until([&] { return form->Run().RecordedSteps() >= stepsAtBox[2] + round; }))
            << "the run reaches its next message";
        asking = false;
        return vcl::BoxAnswer::Cancel;
    });
    form->btnRun.click();
    // Five boxes are the three before the question and two after it, so the message held back was
    // shown and the run went on from it.
    ASSERT_TRUE(Until([&] { return boxWhileAsking.size() >= 5; })) << "the run goes on";
    form->btnStop.click();
    WaitForRunEnd();
    EXPECT_TRUE(std::find(boxWhileAsking.begin(), boxWhileAsking.end(), true) ==
                boxWhileAsking.end());
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kSaveQuestion), 1);
}

TEST_F(WindowTest, FilesComeBackInTheEncodingTheyWereOpenedIn) {
    const std::string utf8 = "// программа\r\nСООБЩИТЬ 'ёж' + '中'\r\n";
    const std::string withMark = "\xEF\xBB\xBFРЕЗУЛЬТАТ = 'да'\r\n";
    // 0x98 has no character in CP1251, yet it must come back as the same byte.
    const std::string cp1251 = Cp("РЕЗУЛЬТАТ = 'да' // ё\r\n") + "\x98\r\n";
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 2 bytes of mark and five units of 2 bytes make 12. The big-endian text below has four units,
    // so 10.
    const std::string utf16le("\xFF\xFE\x16\x04=\0\x2D\x4E\r\0\n\0", 12); // Ж=中, CR LF
    const std::string utf16be("\xFE\xFF\x04\x16\0=\0\r\0\n", 10);
    for (const std::string& bytes : {utf8, withMark, cp1251, utf16le, utf16be}) {
        auto file = WriteFile("f.txt", bytes);
        names = {Q(file), Q(file)};
        form->btnOpen.click();
        form->btnSave.click();
        EXPECT_EQ(ReadFile(file), bytes) << "byte for byte";
    }
    EXPECT_TRUE(boxes.empty());
    // The UTF-8 text is the same text in the memo, not its bytes read as CP1251.
    WriteFile("f.txt", "РЕЗУЛЬТАТ = 'ж'");
    names = {Q(dir / "f.txt")};
    form->btnOpen.click();
    // The file has no mark, so UTF-8 is recognised from the bytes alone.
    EXPECT_EQ(form->Memo1.toPlainText(), "РЕЗУЛЬТАТ = 'ж'");
    RunAndWait();
    EXPECT_EQ(boxes, Boxes{Result("ж")});
}

TEST_F(WindowTest, ACharacterWithoutACp1251ByteIsRefusedOnlyWhereItMustBe) {
    auto file = WriteFile("u.txt", "x = 'ё'\r\n"); // UTF-8
    names = {Q(file)};
    form->btnOpen.click();
    form->Memo1.appendPlainText(QStringLiteral("y = '中'"));
    names = {Q(file)};
    form->btnSave.click(); // a UTF-8 file holds it
    // The opened text ends in CR LF, so the appended line follows an empty one and stands third,
    // the line that the error below names. The new break is written as CR LF too, as in the rest
    // of the file.
    EXPECT_EQ(ReadFile(file), "x = 'ё'\r\n\r\ny = '中'");
    RunAndWait(); // the interpreter's text is CP1251: refused
    EXPECT_EQ(boxes,
              (Boxes{Error("Символ «中» (U+4E2D) в строке 3 нельзя записать в кодировке CP1251")}));
    // A new text is CP1251.
    boxes.clear();
    // A second window, since the first one keeps the UTF-8 encoding of the file it opened.
    auto fresh = std::make_unique<TForm1>();
    fresh->Memo1.setPlainText(QStringLiteral("z = 'ж'"));
    names = {Q(dir / "new.txt")};
    fresh->btnSave.click();
    EXPECT_EQ(ReadFile(dir / "new.txt"), Cp("z = 'ж'"));
}

TEST_F(WindowTest, TheFaultIsMarkedNotSelectedAndTheMarkGoesAtTheNextEditOrRun) {
    form->show();
    Type("x = 1\nРЕЗУЛЬТАТ = zz + 1");
    RunAndWait();
    EXPECT_EQ(Marked(), "zz");
    EXPECT_EQ(Selected(), "");
    // Counted from 0: "x = 1" and its line break take 6 characters and "РЕЗУЛЬТАТ = " takes 12, so
    // "zz" starts at 18.
    EXPECT_EQ(CursorAt(), 18);
    QTest::keyClick(&form->Memo1, Qt::Key_A); // typed at the token's start, replacing nothing
    EXPECT_EQ(form->Memo1.toPlainText(), "x = 1\nРЕЗУЛЬТАТ = azz + 1");
    EXPECT_FALSE(HasFaultMark());

    RunAndWait(); // azz is unknown as well: marked again
    EXPECT_EQ(Marked(), "azz");
    // The loop has no end; Stop at its first message box is what lets WaitForRunEnd return.
    answers = {vcl::BoxAnswer::Stop};
    Type("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА");
    form->btnRun.click();
    EXPECT_FALSE(HasFaultMark()) << "a new run starts without the last fault's mark";
    WaitForRunEnd();
}

TEST_F(WindowTest, StoppingFromAMessageBoxPutsTheCursorOnThatMessage) {
    Type("i = 0\nПОКА 1 ЦИКЛ\n  i = i + 1\n  СООБЩИТЬ i\nКОНЕЦЦИКЛА");
    answers = {vcl::BoxAnswer::Ok, vcl::BoxAnswer::Stop};
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Message("1"), Message("2"), Result("")}));
    EXPECT_FALSE(HasFaultMark()) << "a stop is no fault";
    // Counted from 0, the first three lines with their breaks take 6, 12 and 12 characters, and
    // the two spaces of indent lead to 32.
    EXPECT_EQ(CursorAt(), 32) << "on the СООБЩИТЬ of line 4";
    EXPECT_TRUE(form->Output.Lines().contains("Выполнение остановлено на строке 4"));
}

TEST_F(WindowTest, CtrlYRedoesAsCtrlShiftZDoes) {
    form->show();
    QApplication::setActiveWindow(form.get());
    form->Memo1.setFocus();
    QTest::keyClicks(&form->Memo1, "ab");
    // The two letters typed in a row undo as one step, so a single Ctrl+Z empties the memo. Each
    // redo brings "ab" back, which is where the next shortcut starts.
    for (QKeyCombination redo : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
        QTest::keyClick(&form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(form->Memo1.toPlainText(), "");
        QTest::keyClick(&form->Memo1, redo.key(), redo.keyboardModifiers());
        EXPECT_EQ(form->Memo1.toPlainText(), "ab");
    }
}

// The real box, not the tests' presenter: a child of the window, centred on it, inside the
// screen however long its text, which can be selected.
TEST_F(WindowTest, BoxesStandOverTheWindowAndFitTheScreen) {
    form->show();
    const QRect screen = form->screen()->availableGeometry();
    for (int length : {10, 6000}) {
        // The last field offers the stop, which is why two buttons are expected below.
        vcl::TMessageBox box({vcl::BoxKind::Message, QString(length, QChar('x')), true},
                             form.get());
        box.show();
        EXPECT_EQ(box.parentWidget(), form.get());
        EXPECT_LE(box.frameGeometry().width(), screen.width()) << length;
        EXPECT_LE(box.frameGeometry().height(), screen.height()) << length;
        // Two pixels are allowed for the rounding of halves when odd and even sizes are centred on
        // each other.
        EXPECT_LE((box.geometry().center() - form->geometry().center()).manhattanLength(), 2)
            << length;
        auto* buttons = box.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        EXPECT_TRUE(buttons->isVisible());
        EXPECT_EQ(buttons->buttons().size(), 2); // ОК and Стоп
        if (length > vcl::TMessageBox::kShortText) {
            auto* field = box.findChild<QPlainTextEdit*>();
            ASSERT_NE(field, nullptr) << "a long text scrolls";
            EXPECT_TRUE(field->isReadOnly());
            // The text is scrolled and not cut: the field holds all its characters.
            EXPECT_EQ(field->toPlainText().size(), length);
        } else {
            auto* label = box.findChild<QLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        }
        box.hide();
    }
}

// Qt's own texts come from its Russian translation, and the filter is shown once.
TEST_F(WindowTest, TheFileDialogSpeaksRussian) {
    // Removes the tests' presenter, so that Execute opens the real dialog.
    vcl::SetDialogPresenter({});
    QStringList filters, buttons;
    QTimer timer; // looks for the dialog until it is open
    timer.setInterval(10);
    // Execute does not return while the dialog is open, so the timer inspects it from within the
    // dialog's own event loop. Until a QFileDialog is the active modal widget, it tries again
    // every 10 ms.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer.stop();
        filters = dialog->nameFilters();
        for (auto* button : dialog->findChildren<QAbstractButton*>())
            buttons << button->text();
        // Rejecting the dialog ends Execute, which then returns false; without it the test would
        // wait for a user.
        dialog->reject();
    });
    timer.start();
    EXPECT_FALSE(form->OpenDialog1.Execute(form.get()));
    EXPECT_EQ(filters, (QStringList{"Программы (*.txt)", "Все файлы (*)"}));
    // The "&" marks the shortcut letter of a button and may be missing, so both forms are
    // accepted.
    EXPECT_TRUE(buttons.contains("&Открыть") || buttons.contains("Открыть"))
        << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains("Отмена")) << buttons.join('|').toStdString();
}
