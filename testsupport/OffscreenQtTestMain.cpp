// SPDX-License-Identifier: MIT
// The entry point of the tests of a start where no display server is: Qt on its offscreen
// platform, then the tests.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
