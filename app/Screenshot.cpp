// ruscript-screenshot FILE PNG: opens FILE in the window and writes a picture of the window.
// Used to make the README's picture; the program itself takes no arguments.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "app/Main.h"
#include "app/Pictures.h"
#include "interpreter/Run.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: ruscript-screenshot FILE PNG\n", stderr);
        return 2;
    }
    ruscript::InterpreterTables tables;
    vcl::TApplication application;
    application.Initialize(argc, argv);
    QApplication::setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
    application.CreateForm(Form1);
    const QString file = QString::fromLocal8Bit(argv[1]);
    vcl::SetDialogPresenter([&](vcl::DialogMode, const QString&) { return file; });
    Form1->btnOpenClick(&Form1->btnOpen);
    Form1->show();
    bool saved = false;
    QTimer::singleShot(500, [&] {
        saved = Form1->grab().save(QString::fromLocal8Bit(argv[2]));
        QApplication::quit();
    });
    QApplication::exec();
    return saved ? 0 : 1;
}
