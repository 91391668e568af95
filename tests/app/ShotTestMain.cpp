// main() of the screenshot run: the window tests on whatever display the
// environment gives (Xvfb), so that pictures show the real window system.

#include "app/QZApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qz::QZApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
