// main() of the printing core tests: a GUI application object on the
// offscreen platform (fonts and paint devices need one), with the font names
// of the layouts mapped onto the installed faces, then every test.

#include "common/FontSubstitutions.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qz::installFontSubstitutions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
