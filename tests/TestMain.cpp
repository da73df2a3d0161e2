// Test entry point: builds the interpreter's constant tables around the whole test run, as
// every front end does around its own work.
#include <gtest/gtest.h>

#include "interpreter/Lexer.h"
#include "interpreter/Errors.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    ruscript::BuildKeyWords();
    ruscript::BuildErrorMessages();
    int result = RUN_ALL_TESTS();
    ruscript::DestroyErrorMessages();
    ruscript::DestroyKeyWords();
    return result;
}
