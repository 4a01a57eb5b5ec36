// SPDX-License-Identifier: MIT
// The built program as a user starts it: its tray icon, its menu, a prompt, and quitting.
#include "testsupport/X11TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::readClipboardFromOutside;
using testing::setClipboardFromOutside;
using testing::xdotool;

// A user who has been through the welcome guide, on a home of their own: the tray icon is the
// program's only window.
QProcessEnvironment environmentWithHome(QString const& home)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    QDir().mkpath(home + "/.config/wordloom");
    QFile defaults(home + "/.config/wordloom/defaults.json");
    EXPECT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write(R"({"onboardingCompletedV11": true})");
    defaults.close();
    environment.insert("XDG_RUNTIME_DIR", home);
    return environment;
}

// Another start of the program, as a desktop shortcut or a launcher makes it; its exit status.
int startAgain(QProcessEnvironment const& environment, QStringList const& arguments)
{
    QProcess again;
    again.setProcessEnvironment(environment);
    again.start(QStringLiteral(WORDLOOM_EXECUTABLE), arguments);
    EXPECT_TRUE(again.waitForFinished(30000)) << arguments.join(' ').toStdString();
    return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
}

class WordloomProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment = environmentWithHome(m_home.path());
        m_program.setProcessEnvironment(m_environment);
        m_program.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
        ASSERT_TRUE(m_program.waitForStarted(5000));
        // The tray icon is the program's only window at start.
        auto icon = xdotool({ "search", "--sync", "--onlyvisible", "--classname", "wordloom" });
        ASSERT_TRUE(icon);
        m_icon = icon->split('\n').first();
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            m_program.waitForFinished(5000);
        }
    }
    void openMenu()
    {
        ASSERT_TRUE(xdotool({ "mousemove", "--window", m_icon, "10", "10", "click", "3" }));
        QTest::qWait(500);
    }
    void keys(QStringList names)
    {
        for (auto const& name : names)
            ASSERT_TRUE(xdotool({ "key", name }));
        QTest::qWait(300);
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_program;
    QString m_icon;
};

TEST_F(WordloomProgramTest, ASecondStartBringsSettingsForward)
{
    EXPECT_FALSE(xdotool({ "search", "--onlyvisible", "--name", "^Settings$" }));
    EXPECT_EQ(startAgain(m_environment, {}), 0);
    auto settings = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Settings$" });
    ASSERT_TRUE(settings);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return xdotool({ "getactivewindow" }).value_or(QString()).trimmed() == settings->trimmed(); },
        5000));
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(WordloomProgramTest, ClosingAPromptLeavesTheProgramRunningAndQuitEndsIt)
{
    EXPECT_TRUE(setClipboardFromOutside("b\na"));
    openMenu();
    // Line Processing, then Number… in its submenu.
    keys({ "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return" });
    auto prompt = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Number Lines$" });
    ASSERT_TRUE(prompt);
    keys({ "Escape" });
    QTest::qWait(500);
    EXPECT_FALSE(xdotool({ "search", "--onlyvisible", "--name", "^Number Lines$" }));
    EXPECT_EQ(m_program.state(), QProcess::Running);

    openMenu();
    // The last entry is Quit Wordloom.
    keys({ "Up", "Return" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_program.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(WordloomProgramTest, TitleCaseFromTheMenuRewritesTheClipboardForOtherPrograms)
{
    EXPECT_TRUE(setClipboardFromOutside("the lord of the rings"));
    QTest::qWait(300);
    openMenu();
    keys({ "Down", "Down", "Return" });
    QTest::qWait(300);
    EXPECT_EQ(readClipboardFromOutside(), "The Lord of the Rings");
}

TEST_F(WordloomProgramTest, TheClipboardItOwnsGoesToAClipboardManagerWhenTheSessionEndsIt)
{
    QProcess manager;
    manager.start(QStringLiteral(WORDLOOM_X11_CLIPBOARD_MANAGER), {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return manager.canReadLine() && manager.readLine() == "ready\n"; }, 5000));
    EXPECT_TRUE(setClipboardFromOutside("the lord of the rings"));
    QTest::qWait(300);
    openMenu();
    keys({ "Down", "Down", "Return" });
    QTest::qWait(300);

    // What a logout does.
    m_program.terminate();
    ASSERT_TRUE(m_program.waitForFinished(10000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_EQ(readClipboardFromOutside(), "The Lord of the Rings");
    manager.kill();
    manager.waitForFinished();
}

// The hot keys of the program as started, not only of the objects the in-process tests build.
TEST_F(WordloomProgramTest, TheTitleCaseHotKeyRewritesTheClipboard)
{
    EXPECT_TRUE(setClipboardFromOutside("the wind in the willows"));
    QTest::qWait(300);
    keys({ "shift+super+t" });
    EXPECT_TRUE(QTest::qWaitFor([] { return readClipboardFromOutside() == "The Wind in the Willows"; }, 3000))
        << readClipboardFromOutside().value_or(QByteArray()).toStdString();
}

} // namespace
} // namespace wordloom

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
