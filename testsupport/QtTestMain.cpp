// SPDX-License-Identifier: MIT
// The entry point of the tests that need a Qt application with widgets: Qt first, then the
// tests. Linked in by wordloom_add_test(... QT_MAIN).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Tests open and close windows; closing the last one must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
