// ruscript-screenshot: pictures of the window for the README. The program itself takes no
// arguments; this helper opens a file in the window and grabs what the user would see.
//   ruscript-screenshot window FILE PNG        the window with FILE open, its line 14's last
//                                              quote taken away (a mark) and the cursor on
//                                              line 7's ПОКА (its partners lit)
//   ruscript-screenshot open-dialog FILE PNG   the same with the open dialog over it
//   ruscript-screenshot stepping FILE PNG      FILE paused in its loop, the variables beside
//   ruscript-screenshot output FILE PNG        FILE run with its messages only in the output
//                                              panel, a division by zero added at its end
//   ruscript-screenshot menus FILE PNG         the window with its menu "Файл" open
//   ruscript-screenshot timeline FILE PNG      FILE run to its end, then gone back into its loop
//                                              on the timeline, with the line counts, and the
//                                              history of its variable n with its plot
//   ruscript-screenshot help FILE PNG          the help beside the text, opened by F1 on
//                                              line 7's ПОКА
//   ruscript-screenshot dark FILE PNG          as stepping, the dark theme chosen in the window
//                                              (under a light system: its own palette)
//   ruscript-screenshot dark-system FILE PNG   as stepping, under a desktop's dark scheme
//   ruscript-screenshot evaluate FILE PNG      FILE paused in its loop, the pane «Вычислить»
//                                              open with an expression, a fault and an
//                                              assignment in it (evaluate-dark: the dark theme)
//   ruscript-screenshot reduce FILE PNG        FILE paused in its loop, stepped into line 6's
//                                              values, reduced in place (reduce-dark: dark)
//   ruscript-screenshot pdf FILE PDF           FILE exported as PDF, as "Экспорт в PDF…" does
#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>

#include "app/look/Pictures.h"
#include "app/window/Main.h"

namespace {

// The screen's part under the window and the dialog over it.
QPixmap GrabAround(QWidget& window, const QWidget* over) {
    QRect area = window.frameGeometry();
    if (over) area |= over->frameGeometry();
    area = area.adjusted(-8, -8, 8, 8) & window.screen()->geometry();
    return window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// Each picture: what to do once the window shows FILE, ending with `saved` set and the loop quit.
void OpenDialogPicture(const QString& png, bool& saved) {
    QTimer::singleShot(300, [] { Form1->btnOpen.click(); });
    QTimer::singleShot(1500, [&png, &saved] {
        auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        saved = GrabAround(*Form1, open).save(png);
        if (open) open->reject();
        QApplication::quit();
    });
}

// A breakpoint on the loop's seventh line, its second round, two operations into it.
void SteppingPicture(const QString& png, bool& saved) {
    Form1->resize(680, 420);
    Form1->Memo1.ToggleBreakpoint(7);
    const std::pair<int, std::function<void()>> steps[] = {
        {300, [] { Form1->btnRun.click(); }},
        {700, [] { Form1->btnRun.click(); }},
        {1100, [] { Form1->MainMenu1.actStepExpression.trigger(); }},
        {1400, [] { Form1->MainMenu1.actStepExpression.trigger(); }},
        {1700, [] { Form1->MainMenu1.actStepExpression.trigger(); }},
    };
    for (const auto& [at, step] : steps)
        QTimer::singleShot(at, step);
    QTimer::singleShot(2300, [&png, &saved] {
        saved = Form1->grab().save(png);
        Form1->btnStop.click();
        QApplication::quit();
    });
}

// The run's messages in the panel, then its fault in red: the fault's box is answered at once,
// so that the picture shows the window as the user sees it after.
void OutputPicture(const QString& png, bool& saved) {
    Form1->resize(620, 460);
    Form1->Memo1.appendPlainText(QStringLiteral("СООБЩИТЬ 'и ещё ' + 10 / i"));
    Form1->Memo1.document()->setModified(false);
    Form1->Controller().SetMessageBoxes(
        false); // the choice for this run only, not the user's setting
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    QTimer::singleShot(300, [] { Form1->btnRun.click(); });
    QTimer::singleShot(1200, [&png, &saved] {
        Form1->Output.Flush();
        saved = Form1->grab().save(png);
        QApplication::quit();
    });
}

// The menu "Файл" open over the window, its recent files filled.
void MenusPicture(const QString& png, bool& saved) {
    QTimer::singleShot(
        300, [] { Form1->menuBar()->setActiveAction(Form1->MainMenu1.menuFile.menuAction()); });
    QTimer::singleShot(1000, [&png, &saved] {
        saved = GrabAround(*Form1, &Form1->MainMenu1.menuFile).save(png);
        Form1->MainMenu1.menuFile.close();
        QApplication::quit();
    });
}

// F1 with the cursor in line 7's ПОКА.
void HelpPicture(const QString& png, bool& saved) {
    QTextCursor at(Form1->Memo1.document()->findBlockByNumber(6));
    at.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 6);
    Form1->Memo1.setTextCursor(at);
    Form1->resize(1100, 560);
    QTimer::singleShot(300, [] { Form1->MainMenu1.actHelp.trigger(); });
    QTimer::singleShot(1200, [&png, &saved] {
        saved = Form1->grab().save(png);
        QApplication::quit();
    });
}

// A desktop's dark scheme, as it gives Qt's Fusion style its palette.
void UseDarkPalette() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(app::WindowPalette(app::DarkTheme()));
}

void PdfPicture(const QString& pdf, bool& saved) {
    QTimer::singleShot(300, [&pdf, &saved] {
        vcl::Application->Guarded([&] {
            Form1->ExportPdf(pdf);
            saved = true;
        });
        QApplication::quit();
    });
}

// The run's result only in the panel; then back to step 300 on the slider, the line counts on,
// and the history of n beside the window.
void TimelinePicture(const QString& png, bool& saved) {
    Form1->move(8, 8);
    Form1->resize(640, 470);
    Form1->Controller().SetMessageBoxes(
        false); // the choice for this run only, not the user's setting
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    QTimer::singleShot(300, [] { Form1->btnRun.click(); });
    QTimer::singleShot(1200, [] {
        Form1->MainMenu1.actLineCounts.setChecked(true);
        Form1->TimelineBar.Slider().setValue(300);
    });
    QTimer::singleShot(1600, [] {
        for (int row = 0; row < Form1->Variables.RowCount(); ++row)
            if (const std::optional<app::VariableRow> variable = Form1->Variables.RowAt(row);
                variable && variable->name == QStringLiteral("n"))
                Form1->History.Open(*variable);
        if (QDialog* history = Form1->History.Dialog()) {
            history->move(Form1->frameGeometry().right() + 12, 8);
            history->resize(560, 340);
        }
    });
    QTimer::singleShot(2800, [&png, &saved] {
        saved = GrabAround(*Form1, Form1->History.Dialog()).save(png);
        QApplication::quit();
    });
}

// Paused at line 7 in the loop's first round, three entries in the pane.
void EvaluatePicture(const QString& png, bool& saved) {
    Form1->resize(720, 600);
    Form1->Memo1.ToggleBreakpoint(7);
    const std::pair<int, std::function<void()>> steps[] = {
        {300, [] { Form1->btnRun.click(); }},
        {800,
         [] {
             Form1->MainMenu1.actOutput.trigger(); // hidden: the room goes to the text
             Form1->MainMenu1.actEvaluate.trigger();
         }},
        {1000, [] { Form1->Evaluator.Evaluate(QStringLiteral("сумма = сумма + цифра * 2")); }},
        {1300, [] { Form1->Evaluator.Evaluate(QStringLiteral("сумма + 1 / (цифра - 5)")); }},
        {1600, [] { Form1->Evaluator.Evaluate(QStringLiteral("ЦЕЛ(число / 10)")); }},
        {1900,
         [] { Form1->Evaluator.Entry().setText(QStringLiteral("цифра * 10 + ЦЕЛ(число / 100)")); }},
    };
    for (const auto& [at, step] : steps)
        QTimer::singleShot(at, step);
    QTimer::singleShot(2500, [&png, &saved] {
        saved = Form1->grab().save(png);
        Form1->btnStop.click();
        QApplication::quit();
    });
}

// Line 6 of the loop's first round, five values into it.
void ReducePicture(const QString& png, bool& saved) {
    Form1->resize(680, 420);
    Form1->Memo1.ToggleBreakpoint(6);
    QTimer::singleShot(300, [] { Form1->btnRun.click(); });
    for (int i = 0; i < 5; ++i)
        QTimer::singleShot(700 + 300 * i, [] { Form1->MainMenu1.actStepExpression.trigger(); });
    QTimer::singleShot(2500, [&png, &saved] {
        saved = Form1->grab().save(png);
        Form1->btnStop.click();
        QApplication::quit();
    });
}

// Line 14's last quote taken away, the cursor on line 7's ПОКА.
void WindowPicture(const QString& png, bool& saved) {
    QTextCursor edit(Form1->Memo1.document()->findBlockByNumber(13));
    edit.movePosition(QTextCursor::EndOfBlock);
    edit.deletePreviousChar();
    Form1->Memo1.document()->setModified(false); // the helper's own edit: nothing to ask
    Form1->Checking().CheckNow();
    QTimer::singleShot(300, [] {
        QTextCursor at(Form1->Memo1.document()->findBlockByNumber(6));
        at.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 5);
        Form1->Memo1.setTextCursor(at);
    });
    QTimer::singleShot(800, [&png, &saved] {
        saved = Form1->grab().save(png);
        QApplication::quit();
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: ruscript-screenshot "
                   "window|open-dialog|stepping|output|menus|help|dark|dark-system|timeline|"
                   "evaluate|reduce|pdf FILE PNG\n",
                   stderr);
        return 2;
    }
    vcl::TApplication application;
    application.Initialize(argc, argv);
    QApplication::setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
    if (std::strcmp(argv[1], "dark-system") == 0) UseDarkPalette();
    application.CreateForm(Form1);
    const bool dark = std::strcmp(argv[1], "dark") == 0 ||
                      std::strcmp(argv[1], "evaluate-dark") == 0 ||
                      std::strcmp(argv[1], "reduce-dark") == 0;
    if (dark) Form1->MainMenu1.actThemeDark.trigger();
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString png = QString::fromLocal8Bit(argv[3]);
    vcl::SetDialogPresenter([&](vcl::DialogMode, const QString&) { return file; });
    Form1->btnOpenClick(&Form1->btnOpen);
    vcl::SetDialogPresenter({});
    Form1->show();
    bool saved = false;
    if (std::strcmp(argv[1], "open-dialog") == 0)
        OpenDialogPicture(png, saved);
    else if (std::strcmp(argv[1], "stepping") == 0 || std::strncmp(argv[1], "dark", 4) == 0)
        SteppingPicture(png, saved);
    else if (std::strcmp(argv[1], "help") == 0)
        HelpPicture(png, saved);
    else if (std::strcmp(argv[1], "output") == 0)
        OutputPicture(png, saved);
    else if (std::strcmp(argv[1], "menus") == 0)
        MenusPicture(png, saved);
    else if (std::strcmp(argv[1], "timeline") == 0)
        TimelinePicture(png, saved);
    else if (std::strncmp(argv[1], "evaluate", 8) == 0)
        EvaluatePicture(png, saved);
    else if (std::strncmp(argv[1], "reduce", 6) == 0)
        ReducePicture(png, saved);
    else if (std::strcmp(argv[1], "pdf") == 0)
        PdfPicture(png, saved);
    else
        WindowPicture(png, saved);
    QApplication::exec();
    return saved ? 0 : 1;
}
