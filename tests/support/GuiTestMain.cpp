// main() of the window tests: the program's application object on the
// offscreen platform, then every test.

#include "app/QZApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Never pop up real windows, even on a desktop session.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qz::QZApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
