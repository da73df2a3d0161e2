// A window in a process of its own, for the recovery tests (offscreen, with the settings and
// data folders it is given):
//   recovery-child run TEXT    types TEXT into a new window and runs it, which writes the copy
//                              of the unsaved text first, then waits to be killed
//   recovery-child type TEXT   types TEXT into a new window, and waits to be killed: the copy
//                              comes after the pause in typing (the copy every half a minute
//                              is put off for a day)
//   recovery-child start       starts as the program does, answers "Да" to any question, then
//                              prints each box it showed, the text, the title and whether the
//                              text has unsaved changes, and ends
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <cstring>

#include "app/window/Main.h"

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

int TypeAndWait(TForm1& form, const QString& text, bool run) {
    vcl::SetBoxPresenter([](const vcl::BoxRequest&) { return vcl::BoxAnswer::Ok; });
    form.show();
    form.Memo1.setFocus();
    if (!run) form.Autosave().CopyEvery(24 * 3600 * 1000);
    Type(form, text);
    if (run) form.btnRun.click(); // a copy is written before each run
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
    vcl::TApplication application;
    application.Initialize(argc, argv);
    application.CreateForm(Form1);
    const bool run = std::strcmp(argv[1], "run") == 0;
    if ((run || std::strcmp(argv[1], "type") == 0) && argc == 3)
        return TypeAndWait(*Form1, QString::fromUtf8(argv[2]), run);
    if (std::strcmp(argv[1], "start") == 0) return Start(*Form1);
    return 2;
}
