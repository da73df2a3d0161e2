// A window people live in: its menus and keys, the title and saving, what it remembers, files
// from outside, its smallest size and the editor's keys, Qt's dialogs in Russian, the names a
// screen reader reads.
#include <QAccessible>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeView>

#include "WindowSupport.h"

using namespace window_support;
using Boxes = std::vector<Box>;
using Texts = std::vector<std::string>;

namespace {

// A menu as its lines: "text\tkeys", "—" for a separator, "text ›" for a submenu.
Texts MenuLines(const QMenu& menu) {
    // Only an action's first shortcut is listed, since shortcut() gives that one alone; a second
    // key would not show here. The tests compare the whole list, so a new, moved or renamed
    // command changes the expected lines too. Whether an item is enabled or checked is not in it.
    Texts lines;
    for (const QAction* action : menu.actions()) {
        // The kinds are told apart in this order because a separator and a submenu are actions as
        // well: asked last, they would come out as plain lines of text.
        if (action->isSeparator())
            lines.push_back("—");
        else if (action->menu())
            lines.push_back((action->text() + QStringLiteral(" ›")).toStdString());
        else if (action->shortcut().isEmpty())
            lines.push_back(action->text().toStdString());
        else
            lines.push_back(
                (action->text() + u'\t' + action->shortcut().toString(QKeySequence::NativeText))
                    .toStdString());
    }
    return lines;
}

// Every text a dialog shows or says (captions, tooltips, headers, lists), with those of the
// lists that name files and paper sizes left out.
QStringList ShownTexts(QWidget& root) {
    // findChildren gives the descendants at every depth but not the widget itself, so the root is
    // put in front by hand; without that its own tooltip and accessible name would go unread.
    QList<QWidget*> all = root.findChildren<QWidget*>();
    all.prepend(&root);
    QStringList texts{root.windowTitle()};
    for (QWidget* w : all) {
        texts << w->toolTip() << w->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* box = qobject_cast<QGroupBox*>(w)) texts << box->title();
        // The two lists left out are known by the object names Qt's dialogs give them. What they
        // hold depends on the machine's folders and paper, not on the translation.
        if (auto* list = qobject_cast<QComboBox*>(w);
            list && !QStringList{"lookInCombo", "pageSizeCombo"}.contains(list->objectName()))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        // A header can be without a model, and reading its captions would then go through a null
        // pointer.
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        // Actions hold texts that no child widget shows, such as the entries of a context menu, so
        // they are asked for separately.
        for (const QAction* action : w->actions())
            texts << action->text() << action->toolTip();
    }
    // Most widgets have no tooltip or name and add an empty string each; dropping those keeps the
    // joined text in a failure message readable.
    texts.removeAll(QString());
    return texts;
}

// What is not Russian in them: a word of Latin letters other than the names of file types,
// encodings and the like.
QStringList English(const QStringList& texts) {
    // Digits, signs and Cyrillic letters end a match, so "UTF-8" is looked up as "UTF", "CP1251"
    // as "CP" and "F5" as "F". That is why the allowed words below carry no numbers. The
    // comparison heeds case: "pdf" and "PDF" are both listed.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    static const QStringList allowed{"txt", "pdf", "PDF",  "UTF",   "CP",      "Windows", "BOM",
                                     "LE",  "BE",  "Ctrl", "Shift", "Alt",     "Esc",     "F",
                                     "x",   "DD",  "CC",   "A",     "RuScript"};
    QStringList found;
    // It is the whole text that is kept, not the word, so that a failure shows where the word
    // stands. A text with two foreign words is added twice, hence the removal of duplicates after
    // the loop.
    for (const QString& text : texts)
        for (auto match = word.globalMatch(text); match.hasNext();)
            if (const QString w = match.next().captured(); !allowed.contains(w)) found << text;
    found.removeDuplicates();
    return found;
}

// Closes every dialog left open, so that a test that went wrong ends.
void CloseDialogs() {
    // One dialog is closed at a time. The one beneath it becomes the active one only when the
    // event loop runs again, so the function calls itself by a timer and stops at the first call
    // that finds no modal dialog.
    if (QWidget* open = QApplication::activeModalWidget()) {
        open->close();
        QTimer::singleShot(50, CloseDialogs);
    }
}

// Runs `step` once a modal dialog of type Dialog is open (looked for until `bound`).
template <typename Dialog>
void WhenOpen(std::function<void(Dialog&)> step,
              QDeadlineTimer bound = QDeadlineTimer(kPatienceMs)) {
    // Call this before the action that opens the dialog: a modal dialog holds its caller until it
    // closes, and only the timer, fired from the dialog's own event loop, gets in. The step and
    // the deadline are copied into the lambda, but what the step captures by reference must live
    // until it has run.
    QTimer::singleShot(10, [step, bound] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
            return step(*dialog);
        // The same deadline is passed on, so the looking, repeated every 10 ms, ends at the time
        // first set instead of starting its patience afresh with each round.
        if (!bound.hasExpired()) return WhenOpen(step, bound);
        // A failure alone would not end the test, which is still held by whatever other dialog is
        // open; closing them lets the blocked call return.
        ADD_FAILURE() << "the dialog expected is not open";
        CloseDialogs();
    });
}

// A name typed into a file dialog's field, as the user types it, with nothing left selected
// in its list (a selection there would be the dialog's choice).
void TypeName(QFileDialog& dialog, const QString& name) {
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->selectionModel()) view->selectionModel()->clearSelection();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // ASSERT leaves only this function. The caller goes on and accepts the dialog with whatever
    // name it had, but the test is marked failed already.
    ASSERT_NE(field, nullptr);
    field->setText(name);
}

// Nothing is added to the shown window; the tests that send keys to whichever widget has the focus
// merely get a suite name of their own.
class WindowMenusTest : public ShownWindowTest {};

} // namespace

// ---- menus ----

TEST_F(WindowTest, TheMenusHoldEveryCommandWithItsKeys) {
    // The texts are compared with their "&", so a changed underlined letter fails here as a
    // changed word does.
    QStringList titles;
    for (const QAction* menu : form->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&Файл", "&Правка", "&Выполнение", "В&ид", "&Справка"}));
    EXPECT_EQ(MenuLines(form->MainMenu1.menuFile),
              (Texts{"&Новый\tCtrl+N", "Ново&е окно\tCtrl+Shift+N", "&Открыть…\tCtrl+O",
                     "Неда&вние ›", "&Сохранить\tCtrl+S", "Сохранить &как…\tCtrl+Shift+S", "—",
                     "&Печать…\tCtrl+P", "&Экспорт в PDF…", "—", "В&ыход\tCtrl+Q"}));
    EXPECT_EQ(MenuLines(form->MainMenu1.menuEdit),
              (Texts{"&Отменить\tCtrl+Z", "&Повторить\tCtrl+Y", "—", "Вы&резать\tCtrl+X",
                     "&Копировать\tCtrl+C", "&Вставить\tCtrl+V", "Выд&елить всё\tCtrl+A", "—",
                     "&Найти…\tCtrl+F", "Найти &далее\tF3", "Найти р&анее\tShift+F3",
                     "&Заменить…\tCtrl+H", "—", "&Сдвинуть вправо\tCtrl+]",
                     "Сдвинуть в&лево\tCtrl+[", "Зако&мментировать / раскомментировать\tCtrl+/",
                     "—", "Свернуть &блок\tCtrl+Shift+[", "Разверну&ть блок\tCtrl+Shift+]"}));
    EXPECT_EQ(MenuLines(form->MainMenu1.menuRun),
              (Texts{"&Выполнить\tF5", "&Стоп\tEsc", "—", "&Шаг\tF7", "Шаг по в&ыражению\tShift+F7",
                     "Шаг &через\tF8", "&Точка останова\tF9", "—", "Шаг на&зад\tShift+F8",
                     "&Назад по выражению\tCtrl+Shift+F7", "В н&ачало\tAlt+Home",
                     "В &конец\tAlt+End", "—", "Сообщения в &окнах", "Только в пане&ли"}));
    EXPECT_EQ(
        MenuLines(form->MainMenu1.menuView),
        (Texts{"&Крупнее\tCtrl++", "&Мельче\tCtrl+-", "&Обычный размер\tCtrl+0",
               "Крупно &для показа", "—", "Панель «&Вывод»", "Панель «&Переменные»",
               "В&ычислить\tCtrl+E", "&Счётчики строк", "—", "&Шрифт редактора…", "—", "&Тема ›"}));
    EXPECT_EQ(MenuLines(form->MainMenu1.menuTheme),
              (Texts{"&Светлая", "&Тёмная", "&Как в системе"}));
    EXPECT_EQ(MenuLines(form->MainMenu1.menuHelp),
              (Texts{"&Справка по языку\tF1", "&Примеры ›", "—", "&О программе"}));
}

// Every item of every menu, the "Шаг" button's and the examples' included, has its underlined
// letter, each letter once in its menu.
TEST_F(WindowTest, EveryMenuItemHasItsOwnUnderlinedLetter) {
    // No menu is really opened here, so the signal that comes before showing one is sent by hand.
    // Items put in on that signal are then there to be checked.
    emit form->MainMenu1.menuExamples.aboutToShow();
    emit form->MainMenu1.menuRecent.aboutToShow();
    // The list starts with the button's menu because the menu bar does not lead to it; the bar's
    // own menus follow, and submenus are added as they are met.
    std::vector<const QMenu*> menus{form->btnStep.menu()};
    for (const QAction* menu : form->menuBar()->actions())
        menus.push_back(menu->menu());
    // The list grows while it is walked, so it is walked by index and its size is read anew each
    // time; iterators would be invalid after a push_back. Letters are gathered per menu: the same
    // letter in two menus is no clash.
    for (size_t i = 0; i < menus.size(); ++i) {
        QString letters;
        for (const QAction* action : menus[i]->actions()) {
            // Separators have no text to mark, and a disabled item cannot be chosen by its letter,
            // so neither needs one.
            if (action->isSeparator() || !action->isEnabled()) continue;
            if (action->menu()) menus.push_back(action->menu());
            // "&&" stands for a plain ampersand in a Qt caption. With the pairs gone, the first
            // "&" left is the one that marks the letter: "A && &B" gives B, not the second
            // ampersand.
            const QString text = QString(action->text()).replace(QStringLiteral("&&"), QString());
            const qsizetype at = text.indexOf(u'&');
            ASSERT_GE(at, 0) << action->text().toStdString();
            // Letters are compared in upper case, since the key pressed is the same: "Неда&вние"
            // takes В, and a "&Вид" beside it would be reported.
            const QChar letter = text[at + 1].toUpper();
            EXPECT_FALSE(letters.contains(letter))
                << action->text().toStdString() << " in " << menus[i]->title().toStdString();
            letters += letter;
        }
    }
}

// A key that two commands shared would do neither; the buttons have none of their own.
TEST_F(WindowTest, NoTwoCommandsShareAKey) {
    // Maps each key to the first command that claimed it. When emplace finds the key taken it
    // changes nothing, so the message can still name the earlier owner beside the newcomer.
    std::map<std::string, std::string> owner;
    for (const QAction* action : form->actions())
        for (const QKeySequence& key : action->shortcuts()) {
            // All the shortcuts of an action are walked, not just the first, because a second key
            // can clash just as well.
            const std::string name = key.toString().toStdString();
            EXPECT_TRUE(owner.emplace(name, action->text().toStdString()).second)
                << name << ": " << owner[name] << " and " << action->text().toStdString();
        }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (qobject_cast<const QToolButton*>(button)) continue; // its action's keys
        EXPECT_TRUE(button->shortcut().isEmpty()) << button->text().toStdString();
    }
}

// One window goes through three commands, each key sent to a different widget: F5 to a button,
// Ctrl+N to the output view, Ctrl+Q to the editor. The order matters, since the last one closes
// the window.
TEST_F(WindowMenusTest, TheKeysWorkWhereverTheFocusIs) {
    form->btnOpen.setFocus();
    Type("РЕЗУЛЬТАТ = 6 * 7");
    QTest::keyClick(&form->btnOpen, Qt::Key_F5);
    WaitForRunEnd();
    EXPECT_EQ(boxes, (Boxes{Result("42")}));
    // Cancel must leave both window and text alone, which the unchanged program text two lines on
    // shows. The same unsaved text then makes Ctrl+Q ask, and No lets the window close.
    answers = {vcl::BoxAnswer::Cancel};
    QTest::keyClick(&form->Output.View(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(boxes.back(), kSaveQuestion) << "Новый asks first";
    EXPECT_EQ(form->Memo1.PlainText(), "РЕЗУЛЬТАТ = 6 * 7");
    answers = {vcl::BoxAnswer::No};
    QTest::keyClick(&form->Memo1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible()) << "Выход";
}

TEST_F(WindowTest, AboutNamesTheVersion) {
    form->MainMenu1.actAbout.trigger();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the first line is compared, so the rest of the message can change freely. The version
    // is joined to the name by the compiler, so RUSCRIPT_VERSION has to be a string literal.
    EXPECT_EQ(boxes[0].text.substr(0, boxes[0].text.find('\n')), "RuScript " RUSCRIPT_VERSION);
}

// ---- the title and saving ----

TEST_F(WindowTest, TheTitleNamesTheFileAndItsUnsavedChanges) {
    auto file = WriteFile("prog.txt", "x = 1");
    // The steps share one window and each begins where the last one ended, so they cannot be
    // reordered or dropped singly. "[*]" is Qt's placeholder for the mark of unsaved changes:
    // windowTitle() returns it as it is, and whether the mark shows is read from
    // isWindowModified(). Undoing the only change since the file was opened brings the document
    // back to its unmodified state.
    struct Step {
        std::function<void()> act;
        std::string title;
        bool modified;
    } steps[] = {
        {[] {}, "Без имени[*] — RuScript", false},
        {[&] { Type("y"); }, "Без имени[*] — RuScript", true},
        {[&] {
             // The "y" typed in the step before is unsaved, so opening asks first; No lets it go.
             // The answer must be in place before the click.
             answers = {vcl::BoxAnswer::No};
             names = {Q(file)};
             form->btnOpen.click();
         },
         "prog.txt[*] — RuScript", false},
        {[&] { form->Memo1.appendPlainText("z"); }, "prog.txt[*] — RuScript", true},
        {[&] { form->Memo1.undo(); }, "prog.txt[*] — RuScript", false},
        {[&] {
             // Saving under another name does two things the title shows: the window takes the new
             // name, and the appended line no longer counts as unsaved.
             form->Memo1.appendPlainText("z");
             names = {Q(dir / "other.txt")};
             form->MainMenu1.actSaveAs.trigger();
         },
         "other.txt[*] — RuScript", false},
        {[&] {
             form->Memo1.appendPlainText("w");
             answers = {vcl::BoxAnswer::No};
             form->MainMenu1.actNew.trigger();
         },
         "Без имени[*] — RuScript", false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(form->windowTitle().toStdString(), step.title);
        // The number printed is the step's index from 0, taken from its address in the array.
        EXPECT_EQ(form->isWindowModified(), step.modified) << &step - steps;
    }
}

// Qt's own question, in Russian, before another existing file is replaced; the file the text
// came from is replaced without one.
TEST_F(ShownWindowTest, SaveAsAsksBeforeReplacingAnotherFile) {
    auto own = WriteFile("a.txt", "a = 1");
    auto other = WriteFile("b.txt", "keep me");
    names = {Q(own)};
    form->btnOpen.click();
    form->Memo1.appendPlainText("changed");
    // An empty presenter puts Qt's real dialog in place of the scripted answers. It is set only
    // after the file is opened, because that opening still takes its name from the script.
    vcl::SetDialogPresenter({});
    QString question;
    QStringList buttons;
    // The three waiters are nested in the order the dialogs come: the file dialog, the question
    // over it, then the file dialog again. Each is set before the call that makes its dialog
    // active, as that call may not return until the dialog has closed.
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        WhenOpen<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            for (QAbstractButton* button : box.buttons())
                buttons << button->text();
            box.button(QMessageBox::No)->click();
            WhenOpen<QFileDialog>([&](QFileDialog& again) { // "Нет": the dialog stays
                TypeName(again, "a.txt");
                // QFileDialog makes accept() protected, while in QDialog it is public. Calling
                // through the base class compiles, and being virtual it still runs the file
                // dialog's own version with its check for an existing file.
                static_cast<QDialog&>(again).accept(); // its own file: no question
            });
        });
        TypeName(dialog, "b.txt");
        static_cast<QDialog&>(dialog).accept();
    });
    form->MainMenu1.actSaveAs.trigger();
    EXPECT_EQ(question, "b.txt уже существует.\nЗаменить его?");
    // The order of a message box's buttons depends on the platform's style, so they are sorted
    // before comparing.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Да", "&Нет"}));
    EXPECT_EQ(ReadFile(other), "keep me");
    // The line break added is CR LF because the file had none to go by. The other file's bytes
    // above show that "Нет" wrote nothing.
    EXPECT_EQ(ReadFile(own), "a = 1\r\nchanged");
    // The question was Qt's message box, so the program's own list of boxes stays empty: it
    // neither asked a second time nor reported an error.
    EXPECT_TRUE(boxes.empty());
}

// The encoding is offered, the file's own chosen; a new text's is CP1251.
TEST_F(ShownWindowTest, SaveAsOffersTheEncoding) {
    // The "ж" of the second row is stored as UTF-8, the encoding of this source. The third row is
    // the mark FF FE and then 16 04, which read low byte first is U+0416, "Ж". UTF-16 LE is
    // offered only there: the list is the two usual encodings and, if it is neither of them, the
    // file's own.
    struct Row {
        std::string bytes; // empty: a new text
        QStringList offered;
        QString proposed;
    } rows[] = {
        {"", {"CP1251 (Windows)", "UTF-8"}, "CP1251 (Windows)"},
        {"ж = 1", {"CP1251 (Windows)", "UTF-8"}, "UTF-8"},
        {std::string("\xFF\xFE\x16\x04", 4),
         {"CP1251 (Windows)", "UTF-8", "UTF-16 LE"},
         "UTF-16 LE"},
    };
    for (const Row& row : rows) {
        if (row.bytes.empty()) {
            form->MainMenu1.actNew.trigger();
        } else {
            names = {Q(WriteFile("f.txt", row.bytes))};
            form->btnOpen.click();
        }
        // Taken away for the real dialog and restored at the end of each round by
        // UseScriptedDialogs(), since the next row opens its file by a scripted name.
        vcl::SetDialogPresenter({});
        QStringList offered;
        QString proposed, label;
        WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
            for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
                // Qt's file dialog has lists of its own, for folders and file types; the one for
                // the encoding is known by its first item. Should no list match, the empty result
                // fails the comparison below.
                if (list->itemText(0) != "CP1251 (Windows)") continue;
                for (int i = 0; i < list->count(); ++i)
                    offered << list->itemText(i);
                proposed = list->currentText();
            }
            // Rejected, so no row writes a file and the window keeps the encoding it had.
            dialog.reject();
        });
        form->MainMenu1.actSaveAs.trigger();
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(proposed, row.proposed);
        UseScriptedDialogs();
    }
    // Chosen in the dialog: a CP1251 file saved as UTF-8.
    names = {Q(WriteFile("cp.txt", Cp("ж = 1")))};
    form->btnOpen.click();
    vcl::SetDialogPresenter([&](vcl::DialogMode, const QString&) {
        // Index 1 is the second of the offered encodings, UTF-8. It is set inside the presenter,
        // at the moment a user would choose, over whatever was proposed when the dialog was
        // prepared.
        form->SaveDialog1.Choice = 1;
        return std::optional<QString>(Q(dir / "utf8.txt"));
    });
    form->MainMenu1.actSaveAs.trigger();
    EXPECT_EQ(ReadFile(dir / "utf8.txt"), "ж = 1");
    form->Memo1.appendPlainText("ё");
    form->btnSave.click(); // and kept for the next save
    // "ё" takes two bytes in UTF-8 and one in CP1251, so comparing the bytes shows that the plain
    // save used the encoding chosen earlier and not the one the file was first read in.
    EXPECT_EQ(ReadFile(dir / "utf8.txt"), "ж = 1\r\nё");
}

// A file comes back with the line breaks it was read with, byte for byte; a new text gets
// CR LF. The first line break found decides.
TEST_F(WindowTest, LineBreaksAreKept) {
    // In the mixed row the first break is LF, so the CR LF and the CR after it are both written as
    // LF. In the second row the text ends with a break, which the editor shows as an empty last
    // line; "c" is appended after that line, hence two breaks before it.
    struct Row {
        // The UTF-16 rows give their length of 8, since a plain literal would end at its first
        // zero byte. The mark FF FE stands in a literal of its own because the "a" after it is a
        // hexadecimal digit and would be read as part of the escape.
        std::string bytes, added, saved;
    } rows[] = {
        {"a = 1\nb = 2\n", "", "a = 1\nb = 2\n"},
        {"a = 1\nb = 2\n", "c", "a = 1\nb = 2\n\nc"},
        {"a = 1\r\nb = 2", "c", "a = 1\r\nb = 2\r\nc"},
        {"a = 1\rb = 2\r", "", "a = 1\rb = 2\r"},
        {"a = 1\nb = 2\r\nc = 3\r", "", "a = 1\nb = 2\nc = 3\n"},
        {"a = 1", "b", "a = 1\r\nb"},
        {std::string("\xFF\xFE"
                     "a\0\n\0b\0",
                     8),
         "",
         std::string("\xFF\xFE"
                     "a\0\n\0b\0",
                     8)},
        {std::string("\xFE\xFF\0a\0\r\0b", 8), "", std::string("\xFE\xFF\0a\0\r\0b", 8)},
    };
    for (const Row& row : rows) {
        auto file = WriteFile("breaks.txt", row.bytes);
        names = {Q(file)};
        form->btnOpen.click();
        // Appending an empty string would still add a paragraph, and with it a line break the row
        // does not expect.
        if (!row.added.empty()) form->Memo1.appendPlainText(QString::fromStdString(row.added));
        // Rows that add nothing are marked as changed, so that every row saves a text with unsaved
        // changes. The save clears the mark again, and the next row's opening asks nothing, which
        // the check for no boxes at the end relies on.
        form->Memo1.document()->setModified(true);
        form->btnSave.click();
        EXPECT_EQ(ReadFile(file), row.saved) << row.bytes;
    }
    form->MainMenu1.actNew.trigger();
    Type("x = 1\ny = 2");
    // A new text has no name yet, so this first save asks for one and takes it from here.
    names = {Q(dir / "new.txt")};
    form->btnSave.click();
    EXPECT_EQ(ReadFile(dir / "new.txt"), "x = 1\r\ny = 2");
    EXPECT_TRUE(boxes.empty());
}

// Each answer is followed to its end in three places: the question asked, the text left in the
// editor and the bytes left in the file.
TEST_F(WindowTest, NewAsksFirstAboutUnsavedChanges) {
    auto file = WriteFile("prog.txt", "x = 1");
    struct Row {
        vcl::BoxAnswer answer;
        std::string memo, saved;
    } rows[] = {
        {vcl::BoxAnswer::Cancel, "x = 1\ny", "x = 1"},
        {vcl::BoxAnswer::No, "", "x = 1"},
        {vcl::BoxAnswer::Yes, "", "x = 1\r\ny"}, // saved to its file, then a new text
    };
    for (const Row& row : rows) {
        // Written afresh for each row, so that no row depends on what an earlier answer left in
        // the file.
        WriteFile("prog.txt", "x = 1");
        names = {Q(file)};
        form->btnOpen.click();
        form->Memo1.appendPlainText("y");
        // Cleared after the opening and not before it: the Cancel row leaves its "y" unsaved, so
        // opening the next row's file can bring up the question too. Only the one asked by the
        // menu item is to be counted.
        boxes.clear();
        answers = {row.answer};
        form->MainMenu1.actNew.trigger();
        EXPECT_EQ(boxes, Boxes{kSaveQuestion});
        EXPECT_EQ(form->Memo1.PlainText().toStdString(), row.memo);
        EXPECT_EQ(ReadFile(file), row.saved);
        // After Cancel the window still holds the opened file, so the title of a new text is
        // expected only from the other two answers.
        if (row.answer != vcl::BoxAnswer::Cancel) {
            EXPECT_EQ(form->windowTitle(), "Без имени[*] — RuScript");
        }
    }
}

// The folder the file was opened from can no longer hold it: the save says so, and the text
// keeps its unsaved changes.
TEST_F(WindowTest, AFailedSaveKeepsTheChangesUnsaved) {
    std::filesystem::create_directory(dir / "sub");
    auto file = WriteFile("sub/prog.txt", "x = 1");
    names = {Q(file)};
    form->btnOpen.click();
    std::filesystem::remove_all(dir / "sub");
    // A plain file now has the folder's name, so the path cannot be written even if the folder
    // were to be created again. Taking away the right to write would not do, as a superuser is not
    // bound by it.
    WriteFile("sub", "a file now");
    form->Memo1.appendPlainText("y");
    form->btnSave.click();
    // An ASSERT, because the lines after it read the first box and there must be one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, vcl::BoxKind::Error);
    // rfind with position 0 matches only at the start, so this means "begins with". The rest of
    // the message, after the file's name, is left open.
    EXPECT_EQ(boxes[0].text.rfind("Не удалось записать файл " + file.string(), 0), 0u)
        << boxes[0].text;
    EXPECT_TRUE(form->isWindowModified());
    EXPECT_EQ(form->Memo1.PlainText(), "x = 1\ny");
}

// ---- what is remembered ----

TEST_F(WindowTest, SettingsComeBackAtTheNextStart) {
    form->show();
    form->move(200, 150);
    form->resize(700, 520);
    form->MainMenu1.actPanelOnly.trigger();
    form->MainMenu1.actZoomIn.trigger();
    form->MainMenu1.actZoomIn.trigger();
    form->MainMenu1.actOutput.trigger();
    form->MainMenu1.actVariables.trigger();
    // Stands for the font dialog and answers with a font unlike the default, so that the new
    // window can be told from one that remembered nothing.
    vcl::SetFontPresenter([](const QFont&) { return QFont(QStringLiteral("DejaVu Serif"), 13); });
    form->MainMenu1.actFont.trigger();
    vcl::SetFontPresenter({});
    auto file = WriteFile("prog.txt", "x = 1");
    names = {Q(file)};
    form->btnOpen.click();
    // Read last, once the panels, the zoom and the font have had their effect on the window.
    const QRect geometry = form->geometry();
    // close() returns false if the window refuses to close; the text is unchanged since it was
    // opened, so nothing should be asked.
    ASSERT_TRUE(form->close());

    // The new window is built before the assignment destroys the old one. What it reads must
    // therefore have been stored by the time close() returned, not in the old window's destructor.
    form = std::make_unique<TForm1>();
    form->show();
    EXPECT_EQ(form->geometry(), geometry);
    EXPECT_EQ(form->Memo1.ZoomSteps(), 2);
    EXPECT_TRUE(form->Output.isVisible());
    EXPECT_TRUE(form->Variables.isVisible());
    EXPECT_TRUE(form->MainMenu1.actPanelOnly.isChecked());
    EXPECT_FALSE(form->Controller().MessageBoxes());
    EXPECT_EQ(form->EditorFont().family(), "DejaVu Serif");
    EXPECT_EQ(form->EditorFont().pointSize(), 13);
    // The zoom adds a point for each step: 13 from the chosen font and 2 steps give 15, while
    // EditorFont() above keeps the plain 13. Were the zoomed size stored as the font's, it would
    // grow at each start.
    EXPECT_EQ(form->Memo1.font().pointSize(), 15) << "the zoom on top of the font";
    EXPECT_EQ(form->OpenDialog1.InitialDir, Q(dir));
    EXPECT_EQ(form->Recent().Files(), QStringList{Q(file)});
}

// Values of the wrong type, out of range, or a settings file that is not one: the defaults.
TEST_F(WindowTest, DamagedSettingsGiveTheDefaults) {
    // Each key gets a value of a type or form it cannot use: text for a number, a number for a
    // list, a list for a yes or no. All are stored together, and one start has to get past all of
    // them.
    const std::pair<const char*, QVariant> bad[] = {
        {"window/geometry", "не окно"}, {"window/state", 5},
        {"window/editorArea", "x"},     {"view/zoom", "много"},
        {"view/output", "может быть"},  {"view/variables", QStringList{"a", "b"}},
        {"editor/font", "не шрифт,,,"}, {"dialogs/openFolder", 42},
        {"run/messageBoxes", "да?"},    {"recent/files", 7},
    };
    auto defaults = [&] {
        form = std::make_unique<TForm1>();
        form->show();
        // The place of a first start depends on the screen, so it is worked out by the same
        // function and not written here as numbers.
        EXPECT_EQ(form->geometry(), TForm1::FirstPlace(form->screen()->availableGeometry()));
        EXPECT_EQ(form->Memo1.ZoomSteps(), 0);
        EXPECT_FALSE(form->Output.isVisible());
        EXPECT_FALSE(form->Variables.isVisible());
        EXPECT_TRUE(form->Controller().MessageBoxes());
        EXPECT_EQ(form->OpenDialog1.InitialDir, "");
        EXPECT_EQ(form->Recent().Files(), QStringList{});
    };
    for (const auto& [key, value] : bad)
        QSettings().setValue(key, value);
    defaults();
    // A number this time, but far too large. The window goes back to zoom 0 and not to the nearest
    // zoom allowed.
    QSettings().setValue("view/zoom", 1000);
    form = std::make_unique<TForm1>();
    EXPECT_EQ(form->Memo1.ZoomSteps(), 0) << "out of range";

    // The path is asked of QSettings, as it differs between systems. The pending values are then
    // written out and the window destroyed, so that neither overwrites the damaged bytes put in
    // next.
    const QString path = QSettings().fileName();
    QSettings().sync();
    form.reset();
    // The first string has a zero byte in second place, so its length is given; otherwise it would
    // end there. The other is one long run of a byte that cannot occur in UTF-8.
    for (const std::string& bytes :
         {std::string("\xFF\x00[[[\n=\n@ByteArray(", 20), std::string(100000, '\xFF')}) {
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        form = std::make_unique<TForm1>();
        form->show();
        EXPECT_EQ(form->Memo1.ZoomSteps(), 0);
        // What such bytes yield as a list is left open; only its length is held to the limit.
        EXPECT_TRUE(form->Recent().Files().size() <= app::RecentFiles::kMost);
    }
    form.reset();
    std::filesystem::remove(path.toStdString());
    std::filesystem::create_directories(path.toStdString()); // a folder where the file should be
    form = std::make_unique<TForm1>();
    form->show();
    EXPECT_EQ(form->Memo1.ZoomSteps(), 0);
    // With a folder in the way nothing can be stored either, and the window must still close.
    ASSERT_TRUE(form->close());
    // The window goes first and the folder after it, so that the path is free again and nothing of
    // this window is left to use it.
    form.reset();
    std::filesystem::remove_all(path.toStdString());
}

// Twelve files are opened for a list of ten, so f1 and f2 fall out and f12 to f3 remain. Opening
// f6 again moves it to the front without a second entry: f6, f12, f11, f10, f9, f8, f7, f5, f4,
// f3.
TEST_F(WindowTest, RecentFilesKeepTheTenLatest) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i <= 12; ++i)
        files.push_back(WriteFile(QStringLiteral("f%1.txt").arg(i).toStdString(),
                                  QStringLiteral("x = %1").arg(i).toStdString()));
    for (const auto& file : files) {
        names = {Q(file)};
        form->btnOpen.click();
    }
    names = {Q(files[5])};
    form->btnOpen.click(); // again: to the top, once
    // The signal makes the menu take up the present list; its items are read only after it.
    emit form->MainMenu1.menuRecent.aboutToShow();
    Texts items;
    for (const QAction* item : form->MainMenu1.menuRecent.actions())
        items.push_back(item->isSeparator() ? "—" : item->text().toStdString());
    // Each line's number is also its letter. The tenth is written "1&0" so that its key is 0, as 1
    // belongs to the first.
    EXPECT_EQ(items, (Texts{"&1 f6.txt", "&2 f12.txt", "&3 f11.txt", "&4 f10.txt", "&5 f9.txt",
                            "&6 f8.txt", "&7 f7.txt", "&8 f5.txt", "&9 f4.txt", "1&0 f3.txt", "—",
                            "&Очистить список"}));
    // The item shows only the file's name, so the tooltip with the whole path is what tells apart
    // files of the same name.
    EXPECT_EQ(form->MainMenu1.menuRecent.actions()[0]->toolTip(), Q(files[5]));

    // Chosen once gone, or once a folder: dropped from the list, and the user told.
    std::filesystem::remove(files[11]);
    // Index 10 is f11 and index 11 is f12, as the files are counted from 0 and their names from 1.
    // In the menu f12 is item 1 and f11 item 2, behind f6.
    std::filesystem::remove(files[10]);
    std::filesystem::create_directory(files[10]);
    form->MainMenu1.menuRecent.actions()[1]->trigger();
    // Index 2 is still f11 although f12 has just left the list: the items keep their places until
    // the menu is next about to show.
    form->MainMenu1.menuRecent.actions()[2]->trigger();
    EXPECT_EQ(boxes, (Boxes{Error("Файл " + files[11].string() +
                                  " не открыт: его больше нет. Он убран из списка недавних."),
                            Error("Файл " + files[10].string() +
                                  " не открыт: это папка, а не файл. Он убран из списка "
                                  "недавних.")}));
    // Ten less the two that were dropped.
    EXPECT_EQ(form->Recent().Files().size(), 8);
    EXPECT_EQ(form->Memo1.PlainText(), "x = 6") << "nothing else opened";
    form->MainMenu1.menuRecent.actions()[0]->trigger(); // a file that is there opens
    EXPECT_EQ(form->windowTitle(), "f6.txt[*] — RuScript");
    emit form->MainMenu1.menuRecent.aboutToShow();
    // The signal comes first again, as two files have gone since the menu was filled; the last
    // item clears the list.
    form->MainMenu1.menuRecent.actions().last()->trigger();
    EXPECT_EQ(form->Recent().Files(), QStringList{});
}

// ---- files from outside ----

TEST_F(WindowTest, TheCommandLinesFilesOpen) {
    auto file = WriteFile("prog.txt", "x = 1");
    std::vector<QString> elsewhere;
    form->OpenInNewWindow = [&](const QString& fileName) { elsewhere.push_back(fileName); };
    // The window keeps the first name and hands the others, in their order, to OpenInNewWindow.
    // Those two files do not exist, yet no error is shown: reporting that is left to whoever opens
    // them.
    form->Begin({Q(file), Q(dir / "second.txt"), Q(dir / "third.txt")});
    EXPECT_EQ(form->Memo1.PlainText(), "x = 1");
    EXPECT_EQ(form->windowTitle(), "prog.txt[*] — RuScript");
    EXPECT_EQ(elsewhere, (std::vector<QString>{Q(dir / "second.txt"), Q(dir / "third.txt")}));
    EXPECT_TRUE(boxes.empty());

    form = std::make_unique<TForm1>();
    form->Begin({Q(dir / "missing.txt")});
    EXPECT_EQ(boxes, (Boxes{Error("Не удалось открыть файл " + (dir / "missing.txt").string() +
                                  ": нет такого файла")}));
    // After the failed opening the window is as a new one, without the missing file's name in its
    // title.
    EXPECT_EQ(form->Memo1.PlainText(), "");
    EXPECT_EQ(form->windowTitle(), "Без имени[*] — RuScript");
}

// A file dropped on the window or on the editor opens, once the question about unsaved
// changes is answered; its name is not typed into the text.
TEST_F(ShownWindowTest, ADroppedFileOpens) {
    auto file = WriteFile("dropped.txt", "x = 1");
    // The editor's viewport is a target of its own because drops over the text arrive there, and a
    // text editor would by itself insert what is dropped. The cast gives both elements of the list
    // one type.
    for (QWidget* target : {static_cast<QWidget*>(form.get()), form->Memo1.viewport()}) {
        // The second round starts from an empty text like the first; the file opened in the first
        // is unchanged, so this asks nothing.
        form->MainMenu1.actNew.trigger();
        Type("typed");
        boxes.clear();
        answers = {vcl::BoxAnswer::No};
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Q(file))});
        // The data has the path both as a link and as plain text, the way file managers send it.
        // If the text were taken, the name would end up in the program.
        data.setText(Q(file));
        // Sent before the drop, as in a real drag, where a target gets the drop only after it has
        // accepted the entering.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The typed text is modified and an opened file is not, so the flag going down tells that
        // the file is in. The wait runs the event loop, which the delayed opening needs.
        EXPECT_TRUE(Until([&] { return !form->Memo1.document()->isModified(); }))
            << "opens after the drop has ended";
        EXPECT_EQ(boxes, Boxes{kSaveQuestion});
        EXPECT_EQ(form->Memo1.PlainText(), "x = 1");
        EXPECT_EQ(form->windowTitle(), "dropped.txt[*] — RuScript");
    }
}

// ---- fitting and editing ----

TEST_F(ShownWindowTest, EveryControlIsWholeAtTheSmallestSize) {
    for (bool variables : {false, true}) {
        if (variables) form->MainMenu1.actVariables.trigger();
        // Qt holds a resize to the window's minimum, so asking for too little gives the smallest
        // size allowed without naming it here.
        form->resize(100, 100); // as small as it goes
        // The layout places the controls when events are processed; measured before that, they
        // would have their old places.
        QCoreApplication::processEvents();
        const QRect client = form->Client().rect();
        for (QWidget* control : std::initializer_list<QWidget*>{
                 &form->btnRun, &form->btnOpen, &form->btnSave, &form->btnStop, &form->btnStep,
                 &form->lblStatus, &form->Memo1, &form->Variables}) {
            if (!control->isVisible()) continue;
            // mapTo brings a control's corner into the client area's coordinates even when other
            // widgets lie between, so every rectangle is compared on the same terms.
            const QRect place(control->mapTo(&form->Client(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(client.contains(place)) << control->accessibleName().toStdString();
            // A control squeezed flat would still lie inside the window, so a least height is
            // asked too: 15 pixels for the line of status text, 25 for the others.
            EXPECT_GE(place.height(), control == &form->lblStatus ? 15 : 25)
                << control->accessibleName().toStdString();
        }
    }
}

// The bar is looked at in both directions on one window, as one that stayed after the long text
// was replaced would pass a test of the long text alone.
TEST_F(ShownWindowTest, ATallTextScrolls) {
    QString text;
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("x = %1\n").arg(i);
    form->Memo1.SetText(text);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Memo1.verticalScrollBar()->isVisible());
    EXPECT_GT(form->Memo1.verticalScrollBar()->maximum(), 0);
    form->Memo1.SetText(QStringLiteral("x = 1"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Memo1.verticalScrollBar()->isVisible()) << "only when needed";
}

// At a projector's zoom, beside the variables, words still wrap whole.
TEST_F(ShownWindowTest, LinesWrapAtWordBoundaries) {
    form->MainMenu1.actVariables.trigger();
    form->Memo1.Zoom(12);
    Type("СООБЩИТЬ 'привет' СООБЩИТЬ 'мир' РЕЗУЛЬТАТ = ЦЕЛ(7 / 2) СООБЩИТЬ 'ещё раз'");
    QCoreApplication::processEvents();
    const QTextBlock block = form->Memo1.document()->firstBlock();
    // Without a wrapped line the loop below would check nothing and the test would pass empty.
    ASSERT_GT(block.layout()->lineCount(), 1);
    for (int i = 1; i < block.layout()->lineCount(); ++i) {
        // textStart() counts from the start of the paragraph, and from the second line on it is at
        // least 1, so the character before it exists. A space there means that the break fell
        // between words.
        const int start = block.layout()->lineAt(i).textStart();
        EXPECT_EQ(block.text()[start - 1], u' ') << "line " << i << " starts inside a word";
    }
}

// In the third row the selection 0 to 3 covers "a", the break and "b", so two lines are indented
// and "c" is not. In the fourth, 2 to 8 touches both lines, and each loses what it has, up to four
// spaces: four from the first, two from the second. In the second row Tab adds four spaces at
// column 5, not the three that would reach the next multiple of four.
TEST_F(ShownWindowTest, TabIndentsAndCtrlTabMovesOn) {
    struct Row {
        std::string text;
        int from, to; // the selection
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string after;
    } rows[] = {
        {"x = 1", 0, 0, Qt::Key_Tab, Qt::NoModifier, "    x = 1"},
        {"x = 1", 5, 5, Qt::Key_Tab, Qt::NoModifier, "x = 1    "},
        {"a\nb\nc", 0, 3, Qt::Key_Tab, Qt::NoModifier, "    a\n    b\nc"},
        {"    a\n  b", 2, 8, Qt::Key_Backtab, Qt::ShiftModifier, "a\nb"},
        {"    a", 5, 5, Qt::Key_Backtab, Qt::ShiftModifier, "a"},
    };
    for (const Row& row : rows) {
        form->Memo1.setPlainText(QString::fromStdString(row.text));
        QTextCursor cursor(form->Memo1.document());
        // The first call sets the anchor and the cursor together, the second moves the cursor
        // alone; equal positions give a bare cursor with no selection.
        cursor.setPosition(row.from);
        cursor.setPosition(row.to, QTextCursor::KeepAnchor);
        form->Memo1.setTextCursor(cursor);
        QTest::keyClick(&form->Memo1, row.key, row.modifiers);
        EXPECT_EQ(form->Memo1.PlainText().toStdString(), row.after) << row.text;
        // Checked in each row, since Tab usually moves the focus on in Qt.
        EXPECT_TRUE(form->Memo1.hasFocus());
    }
    // Tab, then Space, types: nothing runs.
    form->Memo1.setPlainText(QString());
    QTest::keyClick(&form->Memo1, Qt::Key_Tab);
    // Had Tab moved the focus to a button, Space would have pressed it. Here the text gets the
    // four spaces of the Tab and one more.
    QTest::keyClick(&form->Memo1, Qt::Key_Space);
    EXPECT_EQ(form->Memo1.PlainText(), "     ");
    EXPECT_FALSE(form->Running());
    EXPECT_TRUE(boxes.empty());
    // The keyboard's way out, and back.
    QTest::keyClick(&form->Memo1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(form->btnRun.hasFocus());
    // On a button plain Shift+Tab moves the focus as usual; only in the editor do the Tab keys
    // need Ctrl to leave it.
    QTest::keyClick(&form->btnRun, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(form->Memo1.hasFocus());
    QTest::keyClick(&form->Memo1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(form->Memo1.hasFocus());
    EXPECT_EQ(form->Memo1.PlainText(), "     ");
}

// ---- dialogs ----

// Qt's file dialogs, under the program's titles, with no English left and columns wide enough
// for their headers, a size and a date.
TEST_F(ShownWindowTest, TheFileDialogsSpeakRussian) {
    // 3000 bytes are 2.93 units of 1024, shown with a decimal comma as "2,9 кБ" in the size
    // column.
    WriteFile("prog.txt", std::string(3000, 'x'));
    std::filesystem::create_directory(dir / "folder");
    vcl::SetDialogPresenter({});
    for (vcl::TFileDialog* dialog :
         std::initializer_list<vcl::TFileDialog*>{&form->OpenDialog1, &form->SaveDialog1}) {
        dialog->FileName = Q(dir / "prog.txt");
        // Only saving offers the encoding, so only that dialog is given a label for the list.
        dialog->ChoiceLabel = dialog == &form->SaveDialog1 ? "&Кодировка:" : "";
        dialog->Choices = {"CP1251 (Windows)", "UTF-8"};
        QStringList texts, types, sizes;
        QString title;
        bool wide = false;
        WhenOpen<QFileDialog>([&](QFileDialog& qt) {
            auto* tree = qt.findChild<QTreeView*>(QStringLiteral("treeView"));
            // Qt reads a folder in the background, so rows and dates come in after the dialog is
            // open. The two rows are the file and the folder written above; the date in column 3
            // is waited for as well because its width is measured below.
            EXPECT_TRUE(Until([&] { // the folder is read: the file and the folder
                return tree && tree->model()->rowCount(tree->rootIndex()) == 2 &&
                       !tree->model()->index(0, 3, tree->rootIndex()).data().toString().isEmpty();
            }));
            title = qt.windowTitle();
            texts = ShownTexts(qt);
            // Here and below a missing tree skips the reading instead of crashing; "wide" then
            // stays false, and the empty lists fail their checks after the dialog has closed.
            // Column 1 is the size, 2 the type, 3 the date.
            for (int row = 0; tree && row < tree->model()->rowCount(tree->rootIndex()); ++row) {
                types << tree->model()->index(row, 2, tree->rootIndex()).data().toString();
                sizes << tree->model()->index(row, 1, tree->rootIndex()).data().toString();
            }
            wide = tree != nullptr;
            for (int column = 0; tree && column < 4; ++column) {
                const QHeaderView* header = tree->header();
                const QString heading =
                    header->model()->headerData(column, Qt::Horizontal).toString();
                // Wide enough means the text's own width plus 10 pixels for the margins; a single
                // narrow column turns the result false for good.
                wide = wide && header->sectionSize(column) >
                                   header->fontMetrics().horizontalAdvance(heading) + 10;
            }
            const QString date =
                tree ? tree->model()->index(0, 3, tree->rootIndex()).data().toString() : QString();
            wide = wide && tree->header()->sectionSize(3) >
                               tree->fontMetrics().horizontalAdvance(date) + 10;
            qt.reject();
        });
        // Held here until the waiter rejects the dialog, so the texts gathered above are complete
        // when the checks begin.
        dialog->Execute(form.get());
        EXPECT_EQ(title, dialog->Title);
        EXPECT_EQ(English(texts), QStringList{}) << texts.join(u'|').toStdString();
        EXPECT_EQ(types.size(), 2) << types.join(u'|').toStdString();
        EXPECT_TRUE(types.contains("Папка")) << types.join(u'|').toStdString();
        EXPECT_TRUE(sizes.contains("2,9 кБ")) << sizes.join(u'|').toStdString();
        EXPECT_TRUE(wide);
    }
}

TEST_F(ShownWindowTest, ThePrintAndFontDialogsSpeakRussian) {
    QPrinter printer;
    QPrintDialog print(&printer, form.get());
    // show() and not exec(): the call returns at once, and the dialog can be read in line without
    // a waiter.
    print.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(English(ShownTexts(print)), QStringList{});
    print.reject();
    QFontDialog font(form->EditorFont(), form.get());
    // A system's own font dialog has no Qt widgets to read the texts from.
    font.setOption(QFontDialog::DontUseNativeDialog);
    font.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(English(ShownTexts(font)), QStringList{});
    font.reject();
}

// The font dialog starts from the editor's font in the style it is drawn in, so that OK
// changes nothing, and names the styles in Russian.
TEST_F(ShownWindowTest, TheFontDialogStartsFromTheEditorsFontAndNamesItsStylesInRussian) {
    // QFontInfo tells the font really drawn, where QFont tells only the one asked for; the two
    // differ when a family or a style is lacking. The comparisons after the dialog are therefore
    // made between two QFontInfo.
    const QFontInfo before(form->Memo1.font());
    ASSERT_FALSE(before.italic());
    QStringList styles, field;
    WhenOpen<QFontDialog>([&](QFontDialog& dialog) {
        // The dialog has several lists. The one with the styles is found by its content: its rows
        // are exactly the styles the font database names for this family.
        for (const QListView* list : dialog.findChildren<QListView*>()) {
            QStringList own;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                own << list->model()->index(row, 0).data().toString();
            if (own != QFontDatabase::styles(before.family())) continue;
            // The list's rows keep the database's names, which are compared above, and the
            // translation is made only by the delegate as it draws. So the delegate is asked for
            // the text; without one the raw name is taken and fails the check.
            auto* shown = dynamic_cast<QStyledItemDelegate*>(list->itemDelegate());
            for (const QString& style : own)
                styles << (shown ? shown->displayText(style, QLocale()) : style);
        }
        for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            field << edit->text();
        // Accepted with nothing touched: whatever differs afterwards was changed by the dialog
        // itself.
        dialog.accept();
    });
    form->MainMenu1.actFont.trigger();
    styles.sort();
    EXPECT_EQ(styles, (QStringList{"Жирный", "Жирный наклонный", "Наклонный", "Обычный"}));
    EXPECT_TRUE(field.contains("Обычный")) << field.join(u'|').toStdString();
    EXPECT_EQ(English(field), (QStringList{before.family(), "AaBbYyZz"}))
        << "the font's name and Qt's sample";
    // The first round looks at the window the dialog was opened from, the second at one newly
    // started.
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(form->Memo1.font().styleName(), "")
            << "a style's name would overrule the highlighter's bold keywords";
        const QFontInfo after(form->Memo1.font());
        EXPECT_FALSE(after.italic()) << start;
        EXPECT_EQ(after.styleName(), before.styleName()) << start;
        EXPECT_EQ(after.family(), before.family()) << start;
        EXPECT_EQ(after.pointSize(), before.pointSize()) << start;
        form = std::make_unique<TForm1>(); // as the settings keep it
    }
}

// The question's buttons have their letters; the letter alone answers.
TEST_F(WindowTest, TheQuestionsButtonsHaveTheirLetters) {
    // The letters come in both cases, and each stands for one answer. The first pair is written
    // out in full to give the list its type.
    for (const auto& [letter, answer] : {std::pair{u'д', vcl::BoxAnswer::Yes},
                                         {u'Н', vcl::BoxAnswer::No},
                                         {u'т', vcl::BoxAnswer::Cancel}}) {
        vcl::TMessageBox box({vcl::BoxKind::Question, QStringLiteral("Сохранить изменения?")},
                             form.get());
        QStringList captions;
        for (const QPushButton* button : box.findChildren<QPushButton*>())
            captions << button->text();
        EXPECT_EQ(captions, (QStringList{"&Да", "&Нет", "О&тмена"}));
        box.show();
        // The key has no code of its own, only its text, so the box must go by the letter typed
        // and not by the key's code.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(letter)));
        QApplication::sendEvent(&box, &key);
        // The box was shown without waiting, so its answer can be read directly after the event;
        // it must also have closed itself.
        EXPECT_EQ(box.Answer(), answer);
        EXPECT_FALSE(box.isVisible());
    }
}

// ---- accessibility, and the standard error display ----

// Every control a user can reach, and every panel, is named and described in Russian.
TEST_F(ShownWindowTest, EveryControlHasARussianName) {
    // Only visible controls are looked at below, so the panels, the find dialog and the help are
    // opened first to bring theirs in.
    form->MainMenu1.actOutput.trigger();
    form->MainMenu1.actVariables.trigger();
    form->MainMenu1.actReplace.trigger(); // the find dialog, a window of its own
    form->MainMenu1.actHelp.trigger();
    // These two are added by hand so that they are checked whether or not they take the focus.
    QList<QWidget*> controls{&form->lblStatus, form->menuBar()};
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) controls << w;
    // A floor on the number found, so that a search that missed whole panels cannot pass for want
    // of anything to check.
    ASSERT_GE(controls.size(), 21);
    // Ё and ё are named apart because in Unicode they lie outside the range from А to я.
    static const QRegularExpression russian(QStringLiteral("[А-Яа-яЁё]"));
    for (QWidget* w : controls) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(face, nullptr);
        const QString name = face->text(QAccessible::Name);
        const QString description = face->text(QAccessible::Description);
        EXPECT_TRUE(name.contains(russian))
            << w->metaObject()->className() << " " << name.toStdString();
        EXPECT_TRUE(description.contains(russian))
            << w->metaObject()->className() << " " << name.toStdString();
    }
}

// The exception is thrown by hand inside Guarded(), which has to catch it and show one error box;
// no memory is really used up.
TEST_F(WindowTest, MemoryThatRunsOutInAClickIsSaidInRussian) {
    vcl::Application->Guarded([] { throw std::bad_alloc(); });
    EXPECT_EQ(boxes, Boxes{Error("Недостаточно памяти")});
}

// Ctrl+Tab goes through every part of the window that shows, in one order whatever the state,
// and Ctrl+Shift+Tab back: after a run, with the variables and the help open, and after an
// edit has taken the timeline away.
TEST_F(WindowMenusTest, CtrlTabReachesEveryPanelInAFixedOrder) {
    // With messages going to the panel, СООБЩИТЬ opens no window that would wait for an answer,
    // and the output view is there to take its place in the ring.
    form->MainMenu1.actPanelOnly.trigger();
    Type("x = 1\nСООБЩИТЬ x");
    RunAndWait();
    form->MainMenu1.actVariables.trigger();
    form->MainMenu1.actHelp.trigger();
    const std::vector<QWidget*> all{&form->Memo1,
                                    &form->TimelineBar.Slider(),
                                    &form->Output.View(),
                                    &form->Variables,
                                    &form->Help.SearchField(),
                                    &form->Help.Contents(),
                                    &form->Help.Browser(),
                                    &form->btnRun,
                                    &form->btnOpen,
                                    &form->btnSave,
                                    &form->btnStep}; // Стоп, disabled, is passed by
    // Each key goes to the widget that has the focus at that moment, as a user's would. There are
    // as many presses as widgets, 11, so a right ring ends on the editor where it began; a panel
    // skipped or met twice shifts all that follow.
    auto ring = [&](Qt::KeyboardModifiers modifiers) {
        std::vector<QWidget*> went;
        form->Memo1.setFocus();
        for (size_t i = 0; i < all.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            went.push_back(QApplication::focusWidget());
        }
        return went;
    };
    std::vector<QWidget*> forward(all.begin() + 1, all.end());
    forward.push_back(&form->Memo1);
    EXPECT_EQ(ring(Qt::ControlModifier), forward);
    // The same list from its end, stopping short of the editor, which is the start and so comes
    // last: btnStep, btnSave, and so on to the slider, then Memo1.
    std::vector<QWidget*> back(all.rbegin(), all.rend() - 1);
    back.push_back(&form->Memo1);
    EXPECT_EQ(ring(Qt::ControlModifier | Qt::ShiftModifier), back);
    // An edit ends the recording and its timeline: the ring goes on without it.
    form->Memo1.insertPlainText(QStringLiteral(" "));
    ASSERT_FALSE(form->TimelineBar.isVisible());
    // The focus is put back in the editor so that one press shows the gap closed: the output view
    // now follows directly, where the slider came before.
    form->Memo1.setFocus();
    QTest::keyClick(&form->Memo1, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), &form->Output.View());
}
