// SPDX-License-Identifier: MIT
// The entry point of the tests that run against one shared application: Qt first, then the
// tests, then the application's objects released before Qt goes away.
#include "shell/tests/ShellTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    auto status = RUN_ALL_TESTS();
    wordloom::testing::Application::release();
    return status;
}
