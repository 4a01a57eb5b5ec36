// SPDX-License-Identifier: MIT
#include "platform/xdg/DesktopSettingsPanes.h"

#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>

namespace wordloom {
namespace {

using Command = std::vector<std::string>;

// Besides the plain names, the cases cover a list whose first name is unknown, a different letter
// case, a longer name that merely begins with a known one, and lists that are empty or hold only
// empty names.
TEST(DesktopSettingsPanesTest, EachKnownDesktopOpensItsOwnKeyboardShortcutSettings)
{
    struct Case {
        char const* currentDesktop;
        std::optional<Command> expected;
    };
    Case const cases[] = {
        { "GNOME", Command { "gnome-control-center", "keyboard" } },
        { "ubuntu:GNOME", Command { "gnome-control-center", "keyboard" } },
        { "KDE", Command { "systemsettings", "kcm_keys" } },
        { "XFCE", Command { "xfce4-keyboard-settings" } },
        { "xfce", Command { "xfce4-keyboard-settings" } },
        { "X-Cinnamon", Command { "cinnamon-settings", "keyboard" } },
        { "MATE", Command { "mate-keybinding-properties" } },
        { "", std::nullopt },
        { "openbox", std::nullopt },
        { "GNOMEish", std::nullopt },
        { "::", std::nullopt },
    };
    for (auto const& c : cases)
        EXPECT_EQ(settingsPaneCommand(c.currentDesktop, SettingsPane::keyboardShortcuts), c.expected)
            << c.currentDesktop;
}

TEST(DesktopSettingsPanesTest, OnlyGnomeHasAScreenRecordingPane)
{
    EXPECT_EQ(settingsPaneCommand("GNOME", SettingsPane::screenRecording),
        (Command { "gnome-control-center", "privacy" }));
    EXPECT_EQ(settingsPaneCommand("KDE", SettingsPane::screenRecording), std::nullopt);
    EXPECT_EQ(settingsPaneCommand("XFCE", SettingsPane::screenRecording), std::nullopt);
}

// Puts a stand-in settings program first on PATH for as long as it lives.
class FakeSettingsProgram {
public:
    // The old values are copied in the initialiser list, before the body overwrites the variables,
    // so the destructor can put them back. Tests may therefore set XDG_CURRENT_DESKTOP again while
    // this object lives.
    FakeSettingsProgram(char const* name, char const* desktop)
        : m_oldPath(std::getenv("PATH") ? std::getenv("PATH") : "")
        , m_oldDesktop(std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP") : "")
    {
        auto program = m_folder.path() / name;
        // The script writes its arguments to a file named after itself plus ".ran", which is how a
        // test sees what was passed. The mode set next makes it executable, as both access with
        // X_OK and the spawn require.
        testing::writeFileBytes(program, "#!/bin/sh\necho \"$@\" > \"$0.ran\"\n");
        ::chmod(program.c_str(), 0700);
        m_ranFile = program.string() + ".ran";
        setenv("PATH", (m_folder.path().string() + ":" + m_oldPath).c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", desktop, 1);
    }
    ~FakeSettingsProgram()
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", m_oldDesktop.c_str(), 1);
    }

    // The arguments it was started with, once it has run.
    std::optional<std::string> ranWith() const
    {
        // The opener does not wait for the program, so the result is polled: 200 tries, 10 ms
        // apart, give it about two seconds.
        for (int i = 0; i < 200; ++i) {
            auto text = testing::fileBytes(m_ranFile);
            // The shell creates the file before echo fills it, so an empty file counts as not yet
            // run.
            if (!text.empty())
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    testing::TemporaryFolder m_folder;
    std::string m_oldPath;
    std::string m_oldDesktop;
    std::string m_ranFile;
};

// A pane we can open is a pane we can tell the user how to find, and the other way round.
TEST(DesktopSettingsPanesTest, APaneHasALocationExactlyWhenItHasACommand)
{
    for (auto const* desktop : { "GNOME", "KDE", "XFCE", "X-Cinnamon", "MATE", "openbox", "" }) {
        for (auto pane : { SettingsPane::keyboardShortcuts, SettingsPane::screenRecording }) {
            auto location = settingsPaneLocation(desktop, pane);
            // Compares presence only, so KDE's screen recording passes with both absent, as do
            // "openbox" and the empty name with either pane.
            EXPECT_EQ(location.has_value(), settingsPaneCommand(desktop, pane).has_value()) << desktop;
            if (location) {
                EXPECT_EQ(location->find(u"System Settings"), std::u16string::npos) << desktop;
            }
        }
    }
    EXPECT_EQ(settingsPaneLocation("XFCE", SettingsPane::keyboardShortcuts),
        u"Settings \u2192 Keyboard \u2192 Application Shortcuts");
}

TEST(DesktopSettingsPanesTest, StartsTheDesktopsSettingsProgramFoundOnThePath)
{
    // Must exist before the calls below, since the opener reads PATH and XDG_CURRENT_DESKTOP each
    // time it is asked.
    FakeSettingsProgram program("cinnamon-settings", "X-Cinnamon");
    DesktopSettingsPaneOpener opener;
    EXPECT_TRUE(opener.hasSettingsPane(SettingsPane::keyboardShortcuts));
    ASSERT_TRUE(opener.openSettingsPane(SettingsPane::keyboardShortcuts));
    // "$@" leaves out the program's own name and echo adds the newline, so the single argument
    // arrives as "keyboard\n".
    EXPECT_EQ(program.ranWith(), "keyboard\n");
}

TEST(DesktopSettingsPanesTest, ReportsNothingStartedForAnUnknownDesktopOrAMissingProgram)
{
    // The program is on PATH here, so the refusals that follow come from the desktop's name alone.
    FakeSettingsProgram program("cinnamon-settings", "openbox");
    DesktopSettingsPaneOpener opener;
    EXPECT_FALSE(opener.hasSettingsPane(SettingsPane::keyboardShortcuts));
    EXPECT_FALSE(opener.openSettingsPane(SettingsPane::keyboardShortcuts));

    // Now the desktop is known and has a command, but its program is not on PATH, so the lookup
    // fails in one call and the spawn in the other.
    setenv("XDG_CURRENT_DESKTOP", "MATE", 1);
    EXPECT_FALSE(opener.hasSettingsPane(SettingsPane::keyboardShortcuts))
        << "mate-keybinding-properties is not installed";
    EXPECT_FALSE(opener.openSettingsPane(SettingsPane::keyboardShortcuts));
    // Last case: desktop known and its settings program present, yet Cinnamon has no command for
    // this pane, so nothing is looked up or started.
    setenv("XDG_CURRENT_DESKTOP", "X-Cinnamon", 1);
    EXPECT_FALSE(opener.hasSettingsPane(SettingsPane::screenRecording));
    EXPECT_FALSE(opener.openSettingsPane(SettingsPane::screenRecording));
}

} // namespace
} // namespace wordloom
