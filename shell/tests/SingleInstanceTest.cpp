// SPDX-License-Identifier: MIT
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

TEST(SingleInstance, ALaterClaimStepsAsideAndTellsTheFirst)
{
    auto const name = QStringLiteral("wordloom-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    QSignalSpy handedOver(&first, &SingleInstance::anotherStartRequested);

    SingleInstance second(name);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(handedOver.wait(3000) || handedOver.count() == 1);
    EXPECT_EQ(handedOver.count(), 1);
}

TEST(SingleInstance, TheNameIsFreeAgainOnceTheFirstHasGone)
{
    auto const name = QStringLiteral("wordloom-test-gone-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.claim());
}

// The real program: a second start hands over and exits while the first keeps running.
TEST(SingleInstance, ASecondWordloomExitsAndTheFirstKeepsRunning)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    QTemporaryDir home;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
    ASSERT_TRUE(first.waitForStarted(5000));
    QTest::qWait(1000);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    QTest::qWait(300);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(5000);
}

} // namespace
} // namespace wordloom

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
