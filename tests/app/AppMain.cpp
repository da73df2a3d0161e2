// Entry point of the window's tests: the interpreter's tables and the application object, on
// Qt's offscreen platform unless another one is asked for.
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/Vcl.h"
#include "interpreter/Run.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    ruscript::InterpreterTables tables;
    vcl::TApplication application;
    application.Initialize(argc, argv);
    return RUN_ALL_TESTS();
}
