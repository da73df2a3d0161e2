// Test entry point: holds the interpreter's constant tables around the whole test run, as
// every front end does around its own work.
#include <gtest/gtest.h>

#include "interpreter/Run.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ruscript::InterpreterTables tables;
    return RUN_ALL_TESTS();
}
