// A window in a process of its own, for the recovery tests (offscreen, with the settings and
// data folders it is given):
//   recovery-child type TEXT   types TEXT into a new window and runs it, which writes the copy
//                              of the unsaved text first; prints "copied" once the copy is
//                              there, then waits to be killed
//   recovery-child start       starts as the program does, answers "Да" to any question, then
//                              prints each box it showed, the text, the title and whether the
//                              text has unsaved changes, and ends
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <cstring>

#include "app/Main.h"
#include "interpreter/Run.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", QString(line).replace(u'\n', QStringLiteral("\\n")).toUtf8().constData());
    std::fflush(stdout);
}

void Wait(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Keys as the user types them, one character at a time.
void Type(TForm1& form, const QString& text) {
    for (QChar ch : text) {
        const int key = ch == u'\n' ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                        ch == u'\n' ? QString() : QString(ch));
        QApplication::sendEvent(&form.Memo1, &press);
    }
}

int TypeAndWait(TForm1& form, const QString& text) {
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    form.show();
    form.Memo1.setFocus();
    Type(form, text);
    form.btnRun.click(); // a copy is written before each run
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(form.Copy().CopyPath()) &&
           clock.elapsed() < 120000) // a bound no machine reaches
        Wait(10);
    if (!QFile::exists(form.Copy().CopyPath())) return 1;
    Say(QStringLiteral("copied"));
    for (;;)
        Wait(1000);
}

int Start(TForm1& form) {
    vcl::SetBoxPresenter([](const vcl::BoxRequest& request) {
        Say(QStringLiteral("box: ") + request.text);
        return request.kind == vcl::BoxKind::Question ? vcl::BoxAnswer::Yes : vcl::BoxAnswer::Ok;
    });
    form.show();
    form.Begin({});
    Say(QStringLiteral("text: ") + form.Memo1.PlainText());
    Say(QStringLiteral("title: ") + form.windowTitle());
    Say(QStringLiteral("modified: ") + (form.Memo1.document()->isModified() ? "yes" : "no"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    ruscript::InterpreterTables tables;
    vcl::TApplication application;
    application.Initialize(argc, argv);
    application.CreateForm(Form1);
    if (std::strcmp(argv[1], "type") == 0 && argc == 3)
        return TypeAndWait(*Form1, QString::fromUtf8(argv[2]));
    if (std::strcmp(argv[1], "start") == 0) return Start(*Form1);
    return 2;
}
