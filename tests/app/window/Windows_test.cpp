// Other windows of the program in the same process: each with its own text, run and copy of
// unsaved text; closing one leaves the others, the last one closed writes the settings.
#include <QPointer>
#include <QWindow>

#include "WindowSupport.h"
#include "app/files/Recovery.h"

using namespace window_support;

namespace {

class WindowsTest : public ShownWindowTest {
protected:
    // The window the program opened last, beside the test's own.
    static TForm1* Opened() {
        const std::vector<QWidget*> forms = vcl::Application->Forms();
        return forms.empty() ? nullptr : dynamic_cast<TForm1*>(forms.back());
    }
    static void TypeIn(TForm1& window, const std::string& utf8) {
        window.Memo1.setPlainText(QString::fromStdString(utf8));
        window.Memo1.document()->setModified(true);
    }
    static std::vector<QString> Names(const TForm1& window) {
        std::vector<QString> names;
        for (int row = 0; row < window.Variables.RowCount(); ++row)
            names.push_back(window.Variables.RowAt(row)->name);
        return names;
    }
    static QString CopiedText(const TForm1& window) {
        QFile file(const_cast<TForm1&>(window).Autosave().CopyPath());
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(нет копии)");
        QString why;
        const std::optional<app::RecoveryCopy> copy = app::ParseCopy(file.readAll(), why);
        return copy ? copy->file.text : why;
    }
    // Closes `window` and waits until it is gone.
    static void CloseAndWait(TForm1* window) {
        QPointer<TForm1> closing(window);
        ASSERT_TRUE(window->close());
        ASSERT_TRUE(Until([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closing.isNull();
        }));
    }
    void TearDown() override {
        for (QWidget* left : vcl::Application->Forms()) { // a failed test's
            left->close();
            vcl::Application->Release(*left);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShownWindowTest::TearDown();
    }
};

TEST_F(WindowsTest, TwoWindowsRunAndCopyTheirOwnTexts) {
    form->MainMenu1.actPanelOnly.trigger();
    Type("i = 0\nПОКА 1 = 1 ЦИКЛ\n  i = i + 1\nКОНЕЦЦИКЛА");
    ASSERT_EQ(vcl::Application->Forms().size(), 0u);
    form->MainMenu1.actNewWindow.trigger();
    TForm1* other = Opened();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, form.get());
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(other->Memo1.PlainText(), "") << "a new text of its own";
    EXPECT_EQ(other->windowTitle(), "Без имени[*] — RuScript");
    EXPECT_NE(other->geometry().topLeft(), form->geometry().topLeft()) << "not over the first";

    // One window's run goes on while the other's starts and ends.
    StartRunning();
    other->MainMenu1.actPanelOnly.trigger();
    TypeIn(*other, "сумма = 2 + 3");
    other->btnRun.click();
    ASSERT_TRUE(Until([&] { return !other->Running(); }));
    EXPECT_TRUE(form->Running()) << "the first window's run is its own";
    EXPECT_EQ(Names(*other), (std::vector<QString>{"РЕЗУЛЬТАТ", "сумма"}));
    form->btnStop.click();
    WaitForRunEnd();
    EXPECT_EQ(Names(*other), (std::vector<QString>{"РЕЗУЛЬТАТ", "сумма"})) << "untouched";
    EXPECT_TRUE(other->Controller().Recorded()) << "its recording stays";

    // Each copy of unsaved text is its window's.
    form->Autosave().CopyNow();
    other->Autosave().CopyNow();
    EXPECT_NE(form->Autosave().CopyPath(), other->Autosave().CopyPath());
    EXPECT_EQ(CopiedText(*form), form->Memo1.PlainText());
    EXPECT_EQ(CopiedText(*other), "сумма = 2 + 3");

    // Closing one leaves the other, its text and its copy.
    answers = {vcl::BoxAnswer::No}; // its changes are not saved
    const QString otherCopy = other->Autosave().CopyPath();
    CloseAndWait(other);
    EXPECT_TRUE(vcl::Application->Forms().empty());
    EXPECT_FALSE(QFile::exists(otherCopy)) << "a clean end takes its copy";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(CopiedText(*form), form->Memo1.PlainText());
}

// The command line's files beyond the first open in windows of this program.
TEST_F(WindowsTest, TheCommandLinesOtherFilesOpenInWindowsOfTheirOwn) {
    const auto first = WriteFile("first.txt", "x = 1"), second = WriteFile("second.txt", "y = 2");
    form->Begin({Q(first), Q(second)});
    EXPECT_EQ(form->Memo1.PlainText(), "x = 1");
    TForm1* other = Opened();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Memo1.PlainText(), "y = 2");
    EXPECT_EQ(other->windowTitle(), "second.txt[*] — RuScript");
    CloseAndWait(other);
}

// No window of the program left on show: Qt ends the program.
bool NoneOnShow() {
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible()) return false;
    return true;
}

// The last window closed ends the program and leaves its own settings for the next start.
TEST_F(WindowsTest, TheLastWindowClosedEndsTheProgramWithItsSettings) {
    ASSERT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    form->MainMenu1.actNewWindow.trigger();
    TForm1* other = Opened();
    ASSERT_NE(other, nullptr);
    other->MainMenu1.actZoomIn.trigger();
    other->MainMenu1.actThemeDark.trigger();
    form->MainMenu1.actZoomIn.trigger();
    form->MainMenu1.actZoomIn.trigger();
    form->MainMenu1.actThemeLight.trigger();
    other->MainMenu1.actZoomIn.trigger(); // the latest change, in the window closed first
    CloseAndWait(other);
    EXPECT_FALSE(NoneOnShow()) << "one window is left";
    EXPECT_EQ(QSettings().value("view/zoom").toInt(), 2);
    ASSERT_TRUE(form->close());
    EXPECT_TRUE(NoneOnShow());
    EXPECT_EQ(QSettings().value("view/zoom").toInt(), 2);
    EXPECT_EQ(QSettings().value("view/theme").toString(), "light");
}

} // namespace
