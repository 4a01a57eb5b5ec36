// SPDX-License-Identifier: MIT
// The built program as a user starts it: its tray icon, its menu, a prompt, and quitting.
#include "testsupport/X11TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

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
    // The tests find the tray menu's items by their titles, as a screen reader reads them.
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return environment;
}

// Runs the tray menu helper; its error output, or nothing when it did what it was asked.
std::optional<QString> trayMenuHelperFailure(QStringList const& arguments)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    helper.start(QStringLiteral("/usr/bin/python3"),
        QStringList { QStringLiteral(WORDLOOM_SOURCE_DIR "/testsupport/tray_menu.py") } + arguments);
    if (!helper.waitForFinished(60000)) {
        helper.kill();
        helper.waitForFinished();
        return QStringLiteral("the tray menu helper did not finish");
    }
    if (helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0)
        return std::nullopt;
    return QString::fromUtf8(helper.readAllStandardError()).trimmed();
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
        // Qt joins the accessibility bus at start only when it is already there.
        auto const busFailure = trayMenuHelperFailure({ QStringLiteral("--start-bus") });
        ASSERT_FALSE(busFailure) << busFailure->toStdString();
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
    void keys(QStringList names)
    {
        for (auto const& name : names)
            ASSERT_TRUE(xdotool({ "key", name }));
    }
    // Chooses the tray menu item at the end of path (titles from the menu down through its
    // submenus). The helper waits for the item to be enabled: the program learns of a
    // clipboard another program just set a moment later.
    ::testing::AssertionResult choose(QStringList const& path) const
    {
        if (auto failure = trayMenuHelperFailure(QStringList { m_icon } + path))
            return ::testing::AssertionFailure()
                << path.join(" > ").toStdString() << ": " << failure->toStdString();
        return ::testing::AssertionSuccess();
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
    ASSERT_TRUE(choose({ "Line Processing", "Number\u2026" }));
    auto prompt = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Number Lines$" });
    ASSERT_TRUE(prompt);
    keys({ "Escape" });
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            return !xdotool({ "search", "--onlyvisible", "--name", "^Number Lines$" });
        },
        5000));
    EXPECT_EQ(m_program.state(), QProcess::Running);

    ASSERT_TRUE(choose({ "Quit Wordloom" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_program.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(WordloomProgramTest, TitleCaseFromTheMenuRewritesTheClipboardForOtherPrograms)
{
    EXPECT_TRUE(setClipboardFromOutside("the lord of the rings"));
    ASSERT_TRUE(choose({ "Title Case" }));
    EXPECT_TRUE(QTest::qWaitFor([] { return readClipboardFromOutside() == "The Lord of the Rings"; }, 5000))
        << readClipboardFromOutside().value_or(QByteArray()).toStdString();
}

TEST_F(WordloomProgramTest, TheClipboardItOwnsGoesToAClipboardManagerWhenTheSessionEndsIt)
{
    QProcess manager;
    manager.start(QStringLiteral(WORDLOOM_X11_CLIPBOARD_MANAGER), {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return manager.canReadLine() && manager.readLine() == "ready\n"; }, 5000));
    EXPECT_TRUE(setClipboardFromOutside("the lord of the rings"));
    ASSERT_TRUE(choose({ "Title Case" }));
    ASSERT_TRUE(QTest::qWaitFor([] { return readClipboardFromOutside() == "The Lord of the Rings"; }, 5000));

    // What a logout does.
    m_program.terminate();
    ASSERT_TRUE(m_program.waitForFinished(10000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_EQ(readClipboardFromOutside(), "The Lord of the Rings");
    manager.kill();
    manager.waitForFinished();
}

TEST_F(WordloomProgramTest, AMenuItemThatIsNotThereFailsTheChoiceAndLeavesTheMenuClosed)
{
    EXPECT_TRUE(setClipboardFromOutside("b\na")); // Line Processing needs text to open
    auto const result = choose({ "Line Processing", "No Such Item" });
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), ::testing::HasSubstr("Number\u2026"));
    EXPECT_TRUE(choose({ "Settings\u2026" }));
    EXPECT_TRUE(xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Settings$" }));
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
