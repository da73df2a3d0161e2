// The program's start-up: the application, the window, the loop.
//   ruscript [FILE...]   the first file opened in the window, each other one in a window of its
//                        own (as a file manager or a terminal gives them)
#include <QApplication>
#include <QTimer>
#include <exception>

#include "app/look/Pictures.h"
#include "app/vcl/Vcl.h"
#include "app/window/Main.h"
#include "rtl/Exception.h"

int main(int argc, char** argv) {
    vcl::TApplication application;
    try {
        vcl::Application->Initialize(argc, argv);
        QApplication::setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
        vcl::Application->CreateForm(Form1);
        // Once the window shows: a text left by a crash, then the files asked for. Qt has
        // taken its own options from the arguments.
        const QStringList files = QApplication::arguments().mid(1);
        QTimer::singleShot(0, Form1, [files] { Form1->Begin(files); });
        vcl::Application->Run();
    } catch (const std::exception& e) {
        vcl::Application->ShowException(e);
    } catch (...) {
        vcl::Application->ShowException(rtl::Exception(rtl::AnsiString()));
    }
    return 0;
}
