#include <QCloseEvent>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;

// A first start opens the window on two thirds of the screen, centred: on a 1366 × 768 screen,
// 910 × 512 (the frame around it the window manager's).
TEST_F(WindowTest, FirstStartTakesTwoThirdsOfTheScreen) {
    EXPECT_EQ(TForm1::FirstPlace(QRect(0, 0, 1366, 768)), QRect(228, 128, 910, 512));
    EXPECT_EQ(TForm1::FirstPlace(QRect(100, 30, 1800, 1020)), QRect(400, 200, 1200, 680));
    form->show();
    EXPECT_EQ(form->geometry(), TForm1::FirstPlace(form->screen()->availableGeometry()));
}

// The form as designed, under its menu, at its designed size; its editor scrolls and takes Tab
// (see Editing_test). A first start opens it larger (FirstStartTakesTwoThirdsOfTheScreen).
TEST_F(WindowTest, FormDescription) {
    form->show(); // the memo is laid out in its splitter once shown
    form->resize(497, 357 + form->menuBar()->height());
    EXPECT_EQ(form->windowTitle(), "Без имени[*] — RuScript");
    EXPECT_EQ(form->Client().size(), QSize(497, 357));
    EXPECT_EQ(form->Client().geometry().top(), form->menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(MemoArea(), QRect(8, 8, 482, 298));
    EXPECT_EQ(form->btnRun.geometry(), QRect(8, 321, 93, 25));
    EXPECT_EQ(form->btnOpen.geometry(), QRect(112, 321, 93, 25));
    EXPECT_EQ(form->btnSave.geometry(), QRect(216, 321, 93, 25));
    EXPECT_EQ(form->btnStop.geometry(), QRect(320, 321, 93, 25));
    EXPECT_EQ(form->btnRun.text(), "Выполнить");
    EXPECT_EQ(form->btnOpen.text(), "Открыть");
    EXPECT_EQ(form->btnSave.text(), "Сохранить");
    EXPECT_EQ(form->btnStop.text(), "Стоп");
    EXPECT_FALSE(form->btnStop.isEnabled());
    EXPECT_EQ(form->Memo1.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form->Memo1.wordWrapMode(), QTextOption::WordWrap);
    EXPECT_EQ(form->Memo1.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(form->Memo1.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    std::vector<QWidget*> order;
    QWidget* w = &form->Memo1;
    do {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 &form->Memo1, &form->btnRun, &form->btnOpen, &form->btnSave, &form->btnStop})
            if (w == control) order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != &form->Memo1);
    EXPECT_EQ(order, (std::vector<QWidget*>{&form->Memo1, &form->btnRun, &form->btnOpen,
                                            &form->btnSave, &form->btnStop}));
    EXPECT_FALSE(form->Memo1.tabChangesFocus());
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_FALSE(form->btnRun.icon().isNull());
    EXPECT_EQ(form->OpenDialog1.DefaultExt, "txt");
    EXPECT_EQ(form->OpenDialog1.Title, "Открыть");
    EXPECT_EQ(form->SaveDialog1.Title, "Сохранить как");
    EXPECT_EQ(form->SaveDialog1.Filter, "Программы (*.txt)|*.txt|Все файлы (*)|*");
}

TEST_F(WindowTest, AnchorsAfterAResize) {
    form->show();
    form->resize(697, 457 + form->menuBar()->height());
    EXPECT_EQ(form->Client().size(), QSize(697, 457));
    EXPECT_EQ(MemoArea(), QRect(8, 8, 682, 398));
    EXPECT_EQ(form->btnRun.geometry(), QRect(8, 421, 93, 25));
    EXPECT_EQ(form->btnSave.geometry(), QRect(216, 421, 93, 25));
    EXPECT_EQ(form->btnStop.geometry(), QRect(320, 421, 93, 25));
}

TEST_F(WindowTest, RunShowsMessagesThenTheResult) {
    Type("СООБЩИТЬ 'привет'\nСООБЩИТЬ 1 + 1\nРЕЗУЛЬТАТ = 2 > 1");
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Message("привет"), Message("2"), Result("Истина")}));
    EXPECT_TRUE(form->btnRun.isEnabled());
    EXPECT_FALSE(form->Memo1.isReadOnly());
}

TEST_F(WindowTest, AnEmptyMemoShowsTheEmptyResult) {
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Result("")}));
}

TEST_F(WindowTest, AFaultShowsItsBoxTheResultAndItsPlace) {
    struct Row {
        std::string program;
        Boxes boxes;
        std::string marked;
        int cursor;
    } rows[] = {
        {"x = 1\nРЕЗУЛЬТАТ = 5 y = zz + 1",
         {Fault("Строка 2\r\nНеизвестная переменная"), Result("5")},
         "zz",
         24},
        {"x = 1 / 0", {Fault("Деление на ноль"), Result("")}, "/", 6},
        {"\n\nЕСЛИ 1 ТОГДА",
         {Fault("Строка 3\r\nВ условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\""),
          Result("")},
         "",
         14},
        {"\n'abc", {Fault("Строка 2\r\nПропущен конец строки")}, "", 5},
        {"x = 1\n'abc", {Fault("Строка 2\r\nПропущен конец строки"), Result("")}, "", 10},
        {"{\n}}", {Fault("Строка 2\r\nНеожиданый символ")}, "}", 3},
    };
    for (const auto& row : rows) {
        boxes.clear();
        Type(row.program);
        RunAndWait();
        EXPECT_EQ(boxes, row.boxes) << row.program;
        EXPECT_EQ(Marked(), row.marked) << row.program;
        EXPECT_EQ(Selected(), "") << row.program; // the next key typed replaces nothing
        EXPECT_EQ(CursorAt(), row.cursor) << row.program;
    }
}

TEST_F(WindowTest, ACharacterWithoutACodePageByteIsNotRun) {
    Type("x = 1\nСООБЩИТЬ '中'");
    RunAndWait();
    EXPECT_EQ(boxes,
              (Boxes{Error("Символ «中» (U+4E2D) в строке 2 нельзя записать в кодировке CP1251")}));
}

TEST_F(WindowTest, StopEndsAnEndlessLoop) {
    Type("РЕЗУЛЬТАТ = 'до'\nПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    StartRunning();
    EXPECT_TRUE(form->Running());
    EXPECT_FALSE(form->btnRun.isEnabled());
    EXPECT_FALSE(form->btnOpen.isEnabled());
    EXPECT_FALSE(form->btnSave.isEnabled());
    EXPECT_TRUE(form->btnStop.isEnabled());
    EXPECT_TRUE(form->Memo1.isReadOnly());
    form->btnStop.click();
    WaitForRunEnd();
    // A stop is no fault: no box of its own, no mark; a plain line says where it stopped.
    EXPECT_EQ(boxes, (Boxes{Result("до")}));
    EXPECT_FALSE(HasFaultMark());
    EXPECT_TRUE(form->Output.Lines().contains("Выполнение остановлено на строке 2"));
    EXPECT_EQ(CursorAt(), 17) << "at the loop's ПОКА, whose round did not run";
}

TEST_F(WindowTest, EscapeStopsTheRun) {
    form->show();
    QApplication::setActiveWindow(form.get());
    Type("ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА");
    StartRunning();
    QTest::keyClick(&form->Memo1, Qt::Key_Escape);
    WaitForRunEnd();
    EXPECT_EQ(boxes, (Boxes{Result("")}));
}

TEST_F(WindowTest, TheStopButtonOfAMessageBoxEndsTheRun) {
    Type("i = 0 ПОКА 1 ЦИКЛ i = i + 1 СООБЩИТЬ i КОНЕЦЦИКЛА");
    answers = {vcl::BoxAnswer::Ok, vcl::BoxAnswer::Stop};
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Message("1"), Message("2"), Result("")}));
}

// Closing while a run goes on asks about unsaved changes first, then stops the run (not closed
// yet) and closes at its end: "Нет" drops the text, "Да" saves it first, and a text with
// nothing unsaved asks nothing. Neither a stop box nor a result box shows.
TEST_F(WindowTest, ClosingDuringARunStopsItAndCloses) {
    const struct {
        std::string program;
        bool typed;                         // unsaved changes
        std::deque<vcl::BoxAnswer> answers; // the question's, "Нет" when none
        std::string keptIn;                 // the file "Да" saves to
        Boxes asked;                        // the boxes beside the messages' "1"
    } rows[] = {
        {"ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА", true, {}, "", {kSaveQuestion}},
        {"ПОКА 1 ЦИКЛ КОНЕЦЦИКЛА", true, {vcl::BoxAnswer::Yes}, "kept.txt", {kSaveQuestion}},
        {"ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА", false, {}, "", {}},
    };
    for (const auto& row : rows) {
        form = std::make_unique<TForm1>();
        form->show();
        boxes.clear();
        if (row.typed)
            Type(row.program);
        else
            form->Memo1.setPlainText(QString::fromStdString(row.program));
        answers = row.answers;
        if (!row.keptIn.empty()) names = {Q(dir / row.keptIn)};
        StartRunning();
        if (row.program.find("СООБЩИТЬ") != std::string::npos) {
            ASSERT_TRUE(Until([&] { return !boxes.empty(); })) << "under way";
        }
        EXPECT_FALSE(form->close()) << "not yet: the run is stopped first";
        WaitForRunEnd();
        EXPECT_FALSE(form->isVisible()) << row.program;
        Boxes asked;
        for (const Box& box : boxes)
            if (box != Message("1")) asked.push_back(box);
        EXPECT_EQ(asked, row.asked) << row.program;
        if (!row.asked.empty()) {
            EXPECT_EQ(boxes.back(), kSaveQuestion) << "nothing of the run shows after it";
        }
        if (!row.keptIn.empty()) {
            EXPECT_EQ(ReadFile(dir / row.keptIn), Cp(row.program));
        }
    }
}

TEST_F(WindowTest, ClosingDuringARunAsksWhileTheRunGoesOn) {
    form->show();
    Type("i = 0 ПОКА 1 = 1 ЦИКЛ i = i + 1 КОНЕЦЦИКЛА");
    StartRunning();
    answers = {vcl::BoxAnswer::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(boxes, Boxes{kSaveQuestion});
    WaitForStepsPast(form->Controller().RecordedSteps());
    EXPECT_TRUE(form->Running()) << "Отмена leaves the run untouched";
    EXPECT_TRUE(form->isVisible());

    answers = {vcl::BoxAnswer::No};
    form->close();
    WaitForRunEnd();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(boxes, (Boxes{kSaveQuestion, kSaveQuestion})) << "no stop box, no result box";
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
            stepsAtBox.push_back(form->Controller().RecordedSteps());
            if (stepsAtBox.size() == 3) QTimer::singleShot(0, form.get(), [&] { form->close(); });
            return vcl::BoxAnswer::Ok;
        }
        asking = true;
        const uint64_t round = stepsAtBox[1] - stepsAtBox[0];
        EXPECT_TRUE(Until([&] {
            return form->Controller().RecordedSteps() >= stepsAtBox[2] + round;
        })) << "the run reaches its next message";
        asking = false;
        return vcl::BoxAnswer::Cancel;
    });
    form->btnRun.click();
    ASSERT_TRUE(Until([&] { return boxWhileAsking.size() >= 5; })) << "the run goes on";
    form->btnStop.click();
    WaitForRunEnd();
    EXPECT_TRUE(std::find(boxWhileAsking.begin(), boxWhileAsking.end(), true) ==
                boxWhileAsking.end());
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), kSaveQuestion), 1);
}

// The run is stopped and waited for: nothing of it reaches a window made after, whose own run
// goes as any other.
TEST_F(WindowTest, DestroyingTheWindowDuringARunEndsCleanly) {
    Type("ПОКА 1 ЦИКЛ СООБЩИТЬ 1 КОНЕЦЦИКЛА");
    StartRunning();
    ASSERT_TRUE(Until([&] { return !boxes.empty(); }));
    form.reset();
    const size_t shown = boxes.size();
    form = std::make_unique<TForm1>();
    Type("РЕЗУЛЬТАТ = 2");
    RunAndWait();
    ASSERT_EQ(boxes.size(), shown + 1);
    EXPECT_EQ(boxes.back(), Result("2"));
    for (size_t i = 0; i < shown; ++i)
        EXPECT_EQ(boxes[i], Message("1"));
}

TEST_F(WindowTest, ClosePromptOnlyWithUnsavedChanges) {
    form->show();
    EXPECT_TRUE(form->close()); // the empty memo counts as saved
    EXPECT_TRUE(boxes.empty());

    form->show();
    Type("x = 1");
    answers = {vcl::BoxAnswer::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    auto file = dir / "kept.txt";
    answers = {vcl::BoxAnswer::Yes};
    names = {Q(file)};
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ReadFile(file), "x = 1");

    form->show();
    EXPECT_TRUE(form->close()); // saved just now: nothing to ask
    EXPECT_EQ(boxes.size(), 2u);

    form->show();
    form->MainMenu1.actNew.trigger(); // a new text, so that "Да" asks for its name
    Type("y = 2");
    answers = {vcl::BoxAnswer::Yes};
    names = {std::nullopt}; // the save dialog cancelled: so is the close
    EXPECT_FALSE(form->close());
}

// "Сохранить" writes to the file the text came from, asking nothing; "Сохранить как"
// proposes that file.
TEST_F(WindowTest, OpenThenSaveWritesThatFile) {
    auto file = WriteFile("prog.txt", Cp("a = 1\r\nСООБЩИТЬ 'ё'\r\n"));
    names = {Q(dir / "prog")}; // typed without its extension
    form->btnOpen.click();
    EXPECT_EQ(form->Memo1.toPlainText(), "a = 1\nСООБЩИТЬ 'ё'\n");
    EXPECT_EQ(form->SaveDialog1.FileName, Q(file));
    EXPECT_EQ(form->windowTitle(), "prog.txt[*] — RuScript");
    EXPECT_FALSE(form->isWindowModified());
    form->Memo1.appendPlainText("b = 2");
    EXPECT_TRUE(form->isWindowModified());
    form->btnSave.click();
    EXPECT_EQ(proposals.size(), 1u) << "no dialog for the save";
    EXPECT_EQ(ReadFile(file), Cp("a = 1\r\nСООБЩИТЬ 'ё'\r\n\r\nb = 2"));
    EXPECT_FALSE(form->isWindowModified());
    names = {std::nullopt};
    form->MainMenu1.actSaveAs.trigger();
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[1], std::make_pair(vcl::DialogMode::Save, file.string()));
    EXPECT_EQ(form->OpenDialog1.FileName, Q(file)); // saving leaves the open dialog alone
    EXPECT_TRUE(boxes.empty());
}

// Two windows on one file: the second save asks before it writes over what the first saved;
// a file only touched, or saved by this window itself, asks nothing.
TEST_F(WindowTest, ASaveAsksBeforeWritingOverAFileAnotherProgramChanged) {
    const Box question{vcl::BoxKind::Question, "Файл изменён другой программой. Записать поверх?",
                       false};
    auto file = WriteFile("prog.txt", "x = 1");
    names = {Q(file), Q(file)};
    form->btnOpen.click();
    TForm1 other;
    other.btnOpen.click();
    other.Memo1.appendPlainText(QStringLiteral("y = 'другое окно'"));
    other.btnSave.click();
    ASSERT_EQ(ReadFile(file), Cp("x = 1\r\ny = 'другое окно'"));
    struct Row {
        vcl::BoxAnswer answer;
        std::string onDisk;
        bool saved;
    } rows[] = {
        {vcl::BoxAnswer::No, Cp("x = 1\r\ny = 'другое окно'"), false},
        {vcl::BoxAnswer::Cancel, Cp("x = 1\r\ny = 'другое окно'"), false},
        {vcl::BoxAnswer::Yes, Cp("x = 1\r\nz = 'это окно'"), true},
    };
    form->Memo1.appendPlainText(QStringLiteral("z = 'это окно'"));
    for (const Row& row : rows) {
        boxes.clear();
        answers = {row.answer};
        form->btnSave.click();
        EXPECT_EQ(boxes, std::vector<Box>{question});
        EXPECT_EQ(ReadFile(file), row.onDisk);
        EXPECT_EQ(form->isWindowModified(), !row.saved);
    }
    // Its own save, then the same bytes written anew (a later time): no question.
    boxes.clear();
    form->Memo1.appendPlainText(QStringLiteral("w = 1"));
    form->btnSave.click();
    const std::string own = ReadFile(file);
    WriteFile("prog.txt", own);
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                               std::chrono::hours(1));
    form->Memo1.appendPlainText(QStringLiteral("v = 2"));
    form->btnSave.click();
    EXPECT_EQ(boxes, std::vector<Box>{});
    EXPECT_EQ(ReadFile(file), Cp("x = 1\r\nz = 'это окно'\r\nw = 1\r\nv = 2"));
}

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
        EXPECT_TRUE(names.empty()) << "every dialog that was to be shown was shown";
    }
}

TEST_F(WindowTest, CancellingEitherDialogChangesNothing) {
    form->Memo1.setPlainText("keep");
    names = {std::nullopt, std::nullopt};
    form->btnOpen.click();
    form->btnSave.click();
    EXPECT_EQ(form->Memo1.toPlainText(), "keep");
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(form->SaveDialog1.FileName.isEmpty());
}

TEST_F(WindowTest, UnreadableFilesLeaveTheMemoAndSayWhyInRussian) {
    std::filesystem::create_directory(dir / "folder.txt");
    WriteFile("plain", "x");
    WriteFile("broken.txt", "\xEF\xBB\xBFx = 1\n\xE6");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0); // nobody writes: must not wait
    const std::string d = dir.string();
    struct Row {
        std::string name, message;
    } rows[] = {
        {d + "/missing.txt", "Не удалось открыть файл " + d + "/missing.txt: нет такого файла"},
        {d + "/folder.txt", "Не удалось открыть файл " + d + "/folder.txt: это папка, а не файл"},
        {d + "/plain/under.txt",
         "Не удалось открыть файл " + d + "/plain/under.txt: часть пути не является папкой"},
        {d + "/pipe.txt", "Не удалось открыть файл " + d + "/pipe.txt: это не обычный файл"},
        {d + "/broken.txt", "Не удалось открыть файл " + d +
                                "/broken.txt: Неверная последовательность UTF-8 в строке 2"},
    };
    for (const auto& row : rows) {
        boxes.clear();
        form->Memo1.setPlainText("keep");
        names = {QString::fromStdString(row.name)};
        form->btnOpen.click();
        EXPECT_EQ(form->Memo1.toPlainText(), "keep") << row.name;
        EXPECT_EQ(boxes, (Boxes{Error(row.message)}));
        EXPECT_TRUE(form->SaveDialog1.FileName.isEmpty());
    }
}

TEST_F(WindowTest, FailedSavesLeaveTheOldFileWhole) {
    WriteFile("plain", "x");
    Type("y = 1");
    names = {Q(dir / "plain" / "under.txt")}; // a path under a regular file: even root cannot
    form->btnSave.click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, vcl::BoxKind::Error);

    boxes.clear();
    auto file = WriteFile("old.txt", "old text");
    Type("a = '中'");
    names = {Q(file)};
    form->btnSave.click();
    EXPECT_EQ(boxes,
              (Boxes{Error("Символ «中» (U+4E2D) в строке 1 нельзя записать в кодировке CP1251")}));
    EXPECT_EQ(ReadFile(file), "old text");
    EXPECT_EQ(form->Memo1.toPlainText(), "a = '中'");
}

TEST_F(WindowTest, AFileWithLfBreaksCountsItsLines) {
    auto file = WriteFile("lf.txt", "a = 1\nb = 2\nc d\n");
    names = {Q(file)};
    form->btnOpen.click();
    RunAndWait();
    EXPECT_EQ(boxes, (Boxes{Fault("Строка 3\r\nОжидается оператор присваивания"), Result("")}));
}

TEST_F(WindowTest, ASaveWhereNothingCanBeWrittenLeavesTheFileWhole) {
    const std::string before = ReadFile("/proc/version"); // even root cannot replace it
    Type("x = 1");
    names = {"/proc/version"};
    form->btnSave.click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, vcl::BoxKind::Error);
    EXPECT_NE(boxes[0].text.find("/proc/version"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ReadFile("/proc/version"), before);
    EXPECT_EQ(form->Memo1.PlainText(), "x = 1");
}

// Every byte comes back from opening and saving but NUL, which may not; a lone CR or LF becomes
// the file's first line break (LF in a file of every byte).
TEST_F(WindowTest, EveryByteButNulSurvivesOpenAndSave) {
    std::string some, every, everySaved;
    for (int b = 0; b < 256; ++b) {
        const char ch = static_cast<char>(b);
        every += ch;
        if (ch == '\r' || ch == '\n')
            everySaved += "\n";
        else if (ch != '\0')
            everySaved += ch;
        if (b != 0 && ch != '\r' && ch != '\n') some += ch;
    }
    const struct {
        const char* name;
        std::string bytes, saved;
    } files[] = {
        {"bytes.txt", some + "\r\nend", some + "\r\nend"},
        {"every.txt", every, everySaved},
    };
    for (const auto& file : files) {
        auto path = WriteFile(file.name, file.bytes);
        names = {Q(path), Q(path)};
        form->btnOpen.click();
        form->btnSave.click();
        std::string saved = ReadFile(path);
        if (file.bytes.find('\0') != std::string::npos) // NUL may not survive
            saved.erase(std::remove(saved.begin(), saved.end(), '\0'), saved.end());
        EXPECT_EQ(saved, file.saved) << file.name;
    }
    EXPECT_TRUE(boxes.empty());
}

// At the smallest size the line under the editor shortens a long text after a whole word, and
// its tooltip says it whole.
TEST_F(WindowTest, TheLineUnderTheEditorShortensALongTextAfterAWholeWord) {
    form->show();
    form->resize(form->minimumSize());
    const QString text =
        QStringLiteral("Строка 8: В условном операторе нет зарезервированного слова "
                       "\"КОНЕЦЕСЛИ\" (ЕСЛИ на строке 3)");
    form->lblStatus.setText(text);
    const QString shown = form->lblStatus.Shown();
    ASSERT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    EXPECT_TRUE(text.startsWith(shown.chopped(1)));
    EXPECT_FALSE(text[shown.size() - 1].isLetterOrNumber())
        << "cut where a word ends: " << shown.toStdString();
    EXPECT_EQ(form->lblStatus.ShownToolTip(), text);
    EXPECT_EQ(form->lblStatus.text(), text) << "the text itself stays whole";
}
