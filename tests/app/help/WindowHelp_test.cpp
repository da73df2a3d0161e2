// The help in the window: F1 on a word, "Подробнее" in a fault's box, the examples opened from
// the menu and from the help, and the theme chosen in "Вид › Тема".
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>

#include "WindowSupport.h"
#include "app/help/Examples.h"
#include "app/help/Help.h"

using namespace window_support;

namespace {

class WindowHelpTest : public ShownWindowTest {
protected:
    // The entry the help shows: the one selected in its contents.
    std::string HelpEntry() const {
        const QTreeWidgetItem* item = form->Help.Contents().currentItem();
        return item ? item->data(0, Qt::UserRole).toString().toStdString() : "";
    }
    void PutCursorAt(int index) {
        QTextCursor cursor = form->Memo1.textCursor();
        cursor.setPosition(index);
        form->Memo1.setTextCursor(cursor);
    }
    // The help's examples as the menu lists them, opened by their file's name.
    QAction* ExampleItem(const QString& fileName) {
        emit form->MainMenu1.menuExamples.aboutToShow();
        for (QAction* item : form->MainMenu1.menuExamples.actions())
            if (item->toolTip().endsWith(u'(' + fileName + u')')) return item;
        return nullptr;
    }
};

} // namespace

// F1 anywhere in a word, or just after it, opens the word's entry; between words, the first
// time, the beginning.
TEST_F(WindowHelpTest, F1OpensTheEntryOfTheWordAtTheCursor) {
    struct Row {
        const char* program;
        int cursor;
        std::string entry;
    } rows[] = {
        {"ПОКА x < 3 ЦИКЛ x = x + 1 КОНЕЦЦИКЛА", 2, "while"},
        {"ПОКА x < 3 ЦИКЛ x = x + 1 КОНЕЦЦИКЛА", 13, "while"},
        {"СООБЩИТЬ АБС(-7.9)", 8, "message"},
        {"СООБЩИТЬ АБС(-7.9)", 10, "functions"},
        {"x = 'текст", 6, "E2"},
        {"индекс = 1", 3, "prefix"},
        {"x = 1 // сумма", 10, "comments"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        form->HelpDock.hide();
        Type(row.program);
        PutCursorAt(row.cursor);
        QTest::keyClick(&form->Memo1, Qt::Key_F1);
        EXPECT_TRUE(form->HelpDock.isVisible());
        EXPECT_EQ(HelpEntry(), row.entry) << row.cursor;
    }
    form->HelpDock.hide();
    Type("x  =  1");
    PutCursorAt(2);
    QTest::keyClick(&form->Memo1, Qt::Key_F1);
    EXPECT_TRUE(form->HelpDock.isVisible());
    EXPECT_EQ(HelpEntry(), "") << "between words: the beginning";
    EXPECT_GT(form->width(), form->Memo1.width() + form->Help.width()) << "room for both";
}

// The help opens beside the text at a third of the window, its contents over its text when
// narrow, and wraps its examples: nothing to scroll sideways. Left open, it comes back so.
TEST_F(WindowHelpTest, TheHelpTakesAThirdOfTheWindowAndWrapsItsExamples) {
    form->resize(910, 512);
    QTest::keyClick(&form->Memo1, Qt::Key_F1);
    ASSERT_TRUE(form->HelpDock.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->HelpDock.width() == form->width() / 3; }))
        << form->HelpDock.width() << " of " << form->width();
    form->Help.ShowAnchor(QStringLiteral("E10")); // a long fault's entry, a long example
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form->Help.Browser().verticalScrollBar()->value() > 0; }));
    QTextBrowser& browser = form->Help.Browser();
    EXPECT_EQ(browser.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(QTest::qWaitFor([&] { // the examples wrap: the text is as wide as the pane
        return browser.document()->size().width() <= browser.viewport()->width() + 2;
    })) << browser.document()->size().width()
        << " in " << browser.viewport()->width();
    const auto* splitter = form->Help.findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical) << "contents over the text";
    EXPECT_GE(form->Memo1.width(), form->width() / 2);
    // Left open and wider than a third, the next window opens it at a third again.
    form->resizeDocks({&form->HelpDock}, {form->width() * 2 / 3}, Qt::Horizontal);
    form->close();
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(form->HelpDock.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->HelpDock.width() <= form->width() / 3 + 1; }))
        << form->HelpDock.width() << " of " << form->width();
}

// "Подробнее" closes the fault's box and opens its entry; OK only closes the box.
TEST_F(WindowHelpTest, DetailsInAFaultsBoxOpensItsEntry) {
    struct Row {
        const char* program;
        std::string box, entry;
    } rows[] = {
        {"x = 1 / 0", "Деление на ноль", "R2"},
        {"x = 1\ny = zz + 1", "Строка 2\r\nНеизвестная переменная", "E1"},
        {"ЕСЛИ 1 ТОГДА x = 1",
         "Строка 1\r\nВ условном операторе нет зарезервированного слова \"КОНЕЦЕСЛИ\"", "E10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        form->HelpDock.hide();
        boxes.clear();
        Type(row.program);
        answers = {vcl::BoxAnswer::Details};
        RunAndWait();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], Fault(row.box)) << "the box's own text, with \"Подробнее\"";
        EXPECT_TRUE(form->HelpDock.isVisible());
        EXPECT_EQ(HelpEntry(), row.entry);
    }
    form->HelpDock.hide();
    Type("x = 1 / 0");
    RunAndWait();
    EXPECT_FALSE(form->HelpDock.isVisible()) << "OK";
}

// An example opens as a new text of its own, after the question about unsaved changes: from
// the menu, read from its file, and from a click in the help.
TEST_F(WindowHelpTest, AnExampleOpensAsANewText) {
    const QList<app::ShippedExample> examples = app::ShippedExamples();
    ASSERT_FALSE(examples.isEmpty());
    const app::ShippedExample& primes =
        *std::find_if(examples.begin(), examples.end(), [](const app::ShippedExample& e) {
            return e.Path.endsWith(QStringLiteral("primes.txt"));
        });
    EXPECT_EQ(form->MainMenu1.menuExamples.actions().size(), 0) << "filled when it opens";
    QAction* item = ExampleItem(QStringLiteral("primes.txt"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(primes.Title.toStdString(),
              "Простые числа меньше 100: вложенные циклы, ЦЕЛ и логические операции");
    EXPECT_EQ(item->iconText(), "Простые числа меньше 100"); // its text has an underlined letter
    EXPECT_EQ(item->toolTip(), primes.Title + " (primes.txt)");
    EXPECT_EQ(form->MainMenu1.menuExamples.actions().size(), examples.size());

    auto mine = WriteFile("mine.txt", "x = 1");
    form->OpenFromOutside(Q(mine));
    Type("x = 2");
    answers = {vcl::BoxAnswer::Cancel};
    item->trigger();
    EXPECT_EQ(boxes, (std::vector<Box>{kSaveQuestion}));
    EXPECT_EQ(form->Memo1.PlainText(), "x = 2") << "cancelled: the text stays";

    answers = {vcl::BoxAnswer::No};
    item->trigger();
    EXPECT_EQ(form->Memo1.PlainText(), app::ReadProgramFile(primes.Path).text);
    EXPECT_EQ(form->File().FileName(), "") << "a new text: saving it asks for a name";
    EXPECT_EQ(form->windowTitle(), "Без имени[*] — RuScript");
    EXPECT_EQ(ReadFile(mine), "x = 1") << "the file left as it was";

    const auto helpExamples = app::LanguageHelp().Examples();
    ASSERT_FALSE(helpExamples.empty());
    const QString program = QString::fromStdString(helpExamples.front()->Text);
    boxes.clear();
    answers = {vcl::BoxAnswer::No};
    emit form->Help.OpenExample(program);
    EXPECT_EQ(boxes, (std::vector<Box>{kSaveQuestion})) << "the example from the menu is unsaved";
    EXPECT_EQ(form->Memo1.PlainText(), program);
    RunAndWait();
    EXPECT_FALSE(boxes.empty()) << "it runs";
}

// The theme's colours reach the editor and its marks, the highlighter, the check's partners,
// the panels and the help; the choice is kept; "Как в системе" follows the palette.
TEST_F(WindowHelpTest, TheThemeSwitchColoursEverything) {
    EXPECT_TRUE(form->MainMenu1.actThemeSystem.isChecked());
    EXPECT_EQ(&form->Colours(), &app::LightTheme()) << "offscreen Fusion is light";
    Type("ПОКА 1 ЦИКЛ\nx = 1 / 0\nКОНЕЦЦИКЛА");
    RunAndWait();
    form->Output.Flush();
    ASSERT_TRUE(HasFaultMark());
    form->MainMenu1.actVariables.trigger();
    ASSERT_TRUE(form->Variables.RowAt(0));
    form->History.Open(*form->Variables.RowAt(0)); // РЕЗУЛЬТАТ's history: its table
    ASSERT_NE(form->History.Dialog(), nullptr);
    form->Checking().CheckNow();
    while (form->Checking().Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    PutCursorAt(1);
    for (const app::Theme* theme : {&app::DarkTheme(), &app::LightTheme()}) {
        SCOPED_TRACE(theme == &app::DarkTheme() ? "dark" : "light");
        (theme == &app::DarkTheme() ? form->MainMenu1.actThemeDark : form->MainMenu1.actThemeLight)
            .trigger();
        EXPECT_EQ(&form->Colours(), theme);
        EXPECT_NE(form->Checking().Current(), nullptr) << "the check's findings stay";
        EXPECT_EQ(form->Memo1.palette().color(QPalette::Base), theme->Background);
        EXPECT_EQ(form->Memo1.palette().color(QPalette::Text), theme->Text);
        EXPECT_EQ(form->Highlighting().FormatOf(app::TokenClass::Keyword).foreground().color(),
                  theme->Keyword);
        ASSERT_TRUE(HasFaultMark()) << "new colours are no edit";
        EXPECT_EQ(
            form->Memo1.Marks(app::CodeEditor::MarkKind::Fault).first().format.background().color(),
            theme->FaultMark);
        ASSERT_FALSE(form->Memo1.Marks(app::CodeEditor::MarkKind::Match).isEmpty());
        EXPECT_EQ(
            form->Memo1.Marks(app::CodeEditor::MarkKind::Match).first().format.background().color(),
            theme->PartnersMark);
        EXPECT_EQ(form->Output.View().palette().color(QPalette::Base), theme->Background);
        const QTextBlock fault =
            form->Output.View().document()->find(QStringLiteral("Деление на ноль")).block();
        ASSERT_TRUE(fault.isValid());
        EXPECT_EQ(fault.begin().fragment().charFormat().foreground().color(), theme->Error)
            << fault.text().toStdString();
        EXPECT_EQ(form->Variables.palette().color(QPalette::Base), theme->Background);
        EXPECT_GT(form->Variables.RowCount(), 0) << "the run's variables stay";
        EXPECT_EQ(form->History.Dialog()->Table().palette().color(QPalette::Base),
                  theme->Background);
        EXPECT_EQ(form->History.Dialog()->Table().palette().color(QPalette::Text), theme->Text);
        EXPECT_EQ(form->Help.Browser().palette().color(QPalette::Base), theme->Background);
    }
    form->MainMenu1.actThemeDark.trigger();
    form.reset();
    form = std::make_unique<TForm1>();
    EXPECT_TRUE(form->MainMenu1.actThemeDark.isChecked()) << "kept";
    EXPECT_EQ(&form->Colours(), &app::DarkTheme());

    form->MainMenu1.actThemeSystem.trigger();
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(&form->Colours(), &app::DarkTheme()) << "the system's palette turned dark";
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(&form->Colours(), &app::LightTheme());
}

// The editor's font is monospace from the first start, in the form's size; the buttons keep
// the form's font.
// The output panel's line numbers fill their room up to the lines, whatever the font: a gap
// would show the window's colour under a theme of the other lightness.
TEST_F(WindowHelpTest, TheOutputPanelsNumbersReachItsLines) {
    form->MainMenu1.actOutput.trigger();
    QCoreApplication::processEvents();
    const QPlainTextEdit& view = form->Output.View();
    const QWidget* numbers = nullptr;
    for (QWidget* w : view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != view.viewport() && w->isVisible() && w->width() < view.viewport()->x())
            numbers = w;
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->geometry().right() + 1, view.viewport()->x());
}

TEST_F(WindowHelpTest, TheEditorsFontIsACodeFont) {
    EXPECT_TRUE(QFontInfo(form->Memo1.font()).fixedPitch())
        << QFontInfo(form->Memo1.font()).family().toStdString();
    EXPECT_EQ(form->EditorFont().family(), app::CodeFont().family());
    EXPECT_EQ(form->btnRun.font().family(), form->font().family());
    EXPECT_FALSE(QFontInfo(form->btnRun.font()).fixedPitch());
}
