// SPDX-License-Identifier: MIT
// The built program as a user starts it: its tray icon, its menu, a prompt, and quitting.
#include "platform/x11/tests/X11TestSupport.h"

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

// Each test gets its own process of the built program with a temporary home directory, and drives
// it from outside: xdotool moves the pointer and presses keys, while helpers set and read the
// clipboard as another program would. SetUp has to find the icon's window first, because openMenu
// clicks inside it. The tests then judge the program by its windows, its clipboard text and the
// way its process ends.
class WordloomProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        // A user who has been through the welcome guide: the tray icon is the only window.
        QDir().mkpath(m_home.path() + "/.config/wordloom");
        QFile defaults(m_home.path() + "/.config/wordloom/defaults.json");
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(R"({"onboardingCompletedV11": true})");
        // Closed before the program starts, so the buffered text is in the file by the time it can
        // be read.
        defaults.close();
        environment.insert("XDG_RUNTIME_DIR", m_home.path());
        m_program.setProcessEnvironment(environment);
        m_program.start(QStringLiteral(WORDLOOM_EXECUTABLE), {});
        ASSERT_TRUE(m_program.waitForStarted(5000));
        // The tray icon is the program's only window at start.
        auto icon = xdotool({ "search", "--sync", "--onlyvisible", "--classname", "wordloom" });
        // A fatal failure here skips the test body, but TearDown still runs and ends the process.
        ASSERT_TRUE(icon);
        // xdotool prints one window id a line; this takes the first without its newline.
        m_icon = icon->split('\n').first();
    }
    void TearDown() override
    {
        // Skipped when the test has already ended the program. A process that outlasts the five
        // seconds is killed by QProcess's destructor.
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            m_program.waitForFinished(5000);
        }
    }
    void openMenu()
    {
        ASSERT_TRUE(xdotool({ "mousemove", "--window", m_icon, "10", "10", "click", "3" }));
        // Time for the menu to appear, or the keys that follow would be sent too early.
        QTest::qWait(500);
    }
    void keys(QStringList names)
    {
        for (auto const& name : names)
            ASSERT_TRUE(xdotool({ "key", name }));
        QTest::qWait(300);
    }

    // Declared before m_program and so destroyed after it: the process is gone before its home
    // directory is removed.
    QTemporaryDir m_home;
    QProcess m_program;
    QString m_icon;
};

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
    // No --sync here: it would wait for a window that must not appear.
    EXPECT_FALSE(xdotool({ "search", "--onlyvisible", "--name", "^Number Lines$" }));
    EXPECT_EQ(m_program.state(), QProcess::Running);

    openMenu();
    // The last entry is Quit Wordloom.
    keys({ "Up", "Return" });
    // qWaitFor handles events while it waits, which lets QProcess notice the exit and change its
    // state.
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
    // The manager prints this line once it is up; starting earlier would race with it. canReadLine
    // keeps readLine from taking half a line.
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
    // An X11 selection is served by its owner, and the program has ended, so this text must come
    // from another process.
    EXPECT_EQ(readClipboardFromOutside(), "The Lord of the Rings");
    // Killed only after the read, since the manager has to be alive to answer it.
    manager.kill();
    manager.waitForFinished();
}

// The hot keys of the program as started, not only of the objects the in-process tests build.
TEST_F(WordloomProgramTest, TheTitleCaseHotKeyRewritesTheClipboard)
{
    EXPECT_TRUE(setClipboardFromOutside("the wind in the willows"));
    QTest::qWait(300);
    keys({ "shift+super+t" });
    // Polls rather than waiting a fixed time. On failure the message shows the text last found,
    // empty if none could be read.
    EXPECT_TRUE(QTest::qWaitFor([] { return readClipboardFromOutside() == "The Wind in the Willows"; }, 3000))
        << readClipboardFromOutside().value_or(QByteArray()).toStdString();
}

} // namespace
} // namespace wordloom

int main(int argc, char** argv)
{
    // QProcess and the QTest waits need an application object; the core one is enough, as the
    // tests open no windows.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
