// SPDX-License-Identifier: MIT
// The built program as a user starts it: its tray icon, its menu, a prompt, and quitting.
#include "testsupport/X11TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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
    // The program's windows on the screen: the tray icon, and the menu while it is open.
    int visibleWindows() const
    {
        auto windows = xdotool({ "search", "--onlyvisible", "--classname", "wordloom" });
        return windows ? static_cast<int>(windows->trimmed().split('\n').size()) : 0;
    }
    // Opens the tray menu and waits until it shows, so the keys that follow reach it.
    // A click that lands while a prompt is still going away is not seen, so it is given again.
    void openMenu()
    {
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            ASSERT_TRUE(xdotool({ "mousemove", "--window", m_icon, "10", "10", "click", "3" }));
            shown = QTest::qWaitFor([&] { return visibleWindows() > 1; }, 2000);
        }
        ASSERT_TRUE(shown) << "the menu did not open";
    }
    void keys(QStringList names)
    {
        for (auto const& name : names)
            ASSERT_TRUE(xdotool({ "key", name }));
    }
    // Chooses an item of the tray menu by its keys until `done` holds: the program learns of a
    // clipboard another program just set a moment later, and until then the item is disabled.
    bool chooseFromMenuUntil(QStringList const& names, std::function<bool()> const& done)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            openMenu();
            keys(names);
            if (QTest::qWaitFor(done, 1000))
                return true;
            if (visibleWindows() > 1)
                keys({ "Escape" });
            if (!QTest::qWaitFor([&] { return visibleWindows() <= 1; }, 2000))
                keys({ "Escape" });
        }
        return false;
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
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return !xdotool({ "search", "--onlyvisible", "--name", "^Number Lines$" });
        },
        5000));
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
    EXPECT_TRUE(chooseFromMenuUntil({ "Down", "Down", "Return" }, [] {
        return readClipboardFromOutside() == "The Lord of the Rings";
    })) << readClipboardFromOutside().value_or(QByteArray()).toStdString();
}

TEST_F(WordloomProgramTest, TheClipboardItOwnsGoesToAClipboardManagerWhenTheSessionEndsIt)
{
    QProcess manager;
    manager.start(QStringLiteral(WORDLOOM_X11_CLIPBOARD_MANAGER), {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return manager.canReadLine() && manager.readLine() == "ready\n"; }, 5000));
    EXPECT_TRUE(setClipboardFromOutside("the lord of the rings"));
    ASSERT_TRUE(chooseFromMenuUntil(
        { "Down", "Down", "Return" }, [] { return readClipboardFromOutside() == "The Lord of the Rings"; }));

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
    keys({ "shift+super+t" });
    EXPECT_TRUE(QTest::qWaitFor([] { return readClipboardFromOutside() == "The Wind in the Willows"; }, 3000))
        << readClipboardFromOutside().value_or(QByteArray()).toStdString();
}

} // namespace
} // namespace wordloom
