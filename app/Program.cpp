// The program's start-up: the interpreter's tables, the application, the window, the loop.
#include <QApplication>
#include <exception>

#include "app/Main.h"
#include "app/Pictures.h"
#include "app/Vcl.h"
#include "interpreter/Run.h"
#include "rtl/Exception.h"

int main(int argc, char** argv) {
    // Both objects stand outside the try block, so they still exist when a handler shows the
    // failure; the tables, declared first, are destroyed last.
    ruscript::InterpreterTables tables;
    vcl::TApplication application;
    try {
        vcl::Application->Initialize(argc, argv);
        QApplication::setWindowIcon(QIcon(QPixmap(app::kAppIcon)));
        vcl::Application->CreateForm(Form1);
        vcl::Application->Run();
    } catch (const std::exception& e) {
        vcl::Application->ShowException(e);
    } catch (...) {
        vcl::Application->ShowException(rtl::Exception(rtl::AnsiString()));
    }
    // Reached after a reported exception too, so the exit code is 0 either way.
    return 0;
}
