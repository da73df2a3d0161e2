// Entry point of the window's tests: the application object, on Qt's offscreen platform unless
// another one is asked for. Settings and data go to a folder of the tests' own, so that no test
// reads the user's settings or leaves a file behind.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "app/vcl/Vcl.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string home =
        (std::filesystem::temp_directory_path() / "ruscript-app-tests-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        vcl::TApplication application;
        application.Initialize(argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(home);
    return status;
}
