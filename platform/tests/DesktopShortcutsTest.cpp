// SPDX-License-Identifier: MIT
#include "platform/DesktopShortcuts.h"

#include "platform/CarbonModifiers.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using namespace CarbonModifier;

// An empty Wayland display gives `program` whatever the desktop is called, and KDE gives it even
// on Wayland. Otherwise the desktop name decides: `ubuntu:GNOME` still counts as GNOME, sway and
// Hyprland share `wlroots`, and an empty or unlisted name such as COSMIC falls to `otherDesktop`.
TEST(DesktopShortcuts, TheDesktopKeepsTheKeysOnlyOnWaylandOutsideKde)
{
    struct Case {
        char const* waylandDisplay;
        char const* desktop;
        ShortcutKeeper keeper;
    };
    Case const cases[] {
        { "", "GNOME", ShortcutKeeper::program },
        { "", "sway", ShortcutKeeper::program },
        { "wayland-0", "KDE", ShortcutKeeper::program },
        { "wayland-0", "ubuntu:GNOME", ShortcutKeeper::gnome },
        { "wayland-1", "sway", ShortcutKeeper::wlroots },
        { "wayland-1", "Hyprland", ShortcutKeeper::wlroots },
        { "wayland-1", "", ShortcutKeeper::otherDesktop },
        { "wayland-1", "COSMIC", ShortcutKeeper::otherDesktop },
    };
    for (auto const& c : cases)
        EXPECT_EQ(shortcutKeeperFor(c.waylandDisplay, c.desktop), c.keeper)
            << c.waylandDisplay << " " << c.desktop;
}

// The modifiers are a bit mask and carry no order, so each writer sets its own: `command | shift`
// gives Shift before Mod4. The command bit comes out as Mod4, Super or LOGO, depending on the
// syntax.
TEST(DesktopShortcuts, ChordsAsSwayGnomeAndThePortalWriteThem)
{
    EXPECT_EQ(bindsymChord(17, command | shift), "Shift+Mod4+t");
    EXPECT_EQ(bindsymChord(17, control | option | command), "Ctrl+Alt+Mod4+t");
    EXPECT_EQ(bindsymChord(19, command | shift), "Shift+Mod4+2");
    EXPECT_EQ(bindsymChord(43, option), "Alt+comma");
    // A key code with no known name yields no chord at all, rather than one that ends after its
    // modifiers.
    EXPECT_EQ(bindsymChord(0x7f7f, command), std::nullopt);
    EXPECT_EQ(gnomeAccelerator(17, command | shift), "<Shift><Super>t");
    EXPECT_EQ(gnomeAccelerator(9, option | shift | command), "<Alt><Shift><Super>v");
    EXPECT_EQ(portalTrigger(17, command | shift), "SHIFT+LOGO+t");
    EXPECT_EQ(portalTrigger(17, control | option | command), "CTRL+ALT+LOGO+t");
    EXPECT_EQ(portalTrigger(0x7f7f, command), std::nullopt);
}

TEST(DesktopShortcuts, EachLineSaysWhereToBindTheCommand)
{
    // Where the program keeps the keys itself, the user has nothing to bind, so there is no line.
    EXPECT_EQ(
        desktopShortcutLine(ShortcutKeeper::program, "KDE", "Title Case", "title-case", 17, command | shift),
        std::nullopt);
    EXPECT_EQ(
        desktopShortcutLine(ShortcutKeeper::wlroots, "sway", "Title Case", "title-case", 17, command | shift),
        "The Title Case shortcut is up to sway: add \u201cbindsym Shift+Mod4+t exec wordloom --action "
        "title-case\u201d to its configuration.");
    auto gnome = desktopShortcutLine(
        ShortcutKeeper::gnome, "GNOME", "screen capture", "capture", 19, command | shift);
    // Stops the test here if there is no line, since the checks below dereference it.
    ASSERT_TRUE(gnome);
    EXPECT_NE(gnome->find("custom shortcut"), std::string::npos);
    EXPECT_NE(gnome->find("\u201cwordloom --action capture\u201d"), std::string::npos);
    // `program` is left out because it yields no line to search.
    for (auto keeper : { ShortcutKeeper::wlroots, ShortcutKeeper::gnome, ShortcutKeeper::otherDesktop }) {
        auto line = desktopShortcutLine(keeper, "x", "Paste as Plain Text", "paste-plain-text", 9, command);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->find("another app"), std::string::npos) << *line;
    }
}

} // namespace
} // namespace wordloom
