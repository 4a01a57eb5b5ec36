// SPDX-License-Identifier: MIT
// The entry point of the tests that need Qt's event loop but no widgets or display: a
// QCoreApplication first, then the tests. Linked in by wordloom_add_test(... CORE_QT_MAIN).
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
