// SPDX-License-Identifier: MIT
// Runs inside a GNOME Shell lab (scripts/wayland-lab.sh), against its settings.
#include "platform/GnomeCustomShortcuts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace wordloom {
namespace {

// Checks against live GNOME settings that writing custom shortcuts adds ours to the media-keys
// list, keeps the user's own and makes no second copy on a repeated write. GnomeCustomShortcuts
// does the writing, and gsettings, run in a shell, reads the result back, so the list and the
// values are not judged by the class alone. Commands go through `printed`, which gathers their
// standard output and gives an empty string when the pipe cannot be opened; `entry` uses it to
// fetch one key of one shortcut.
std::string printed(std::string const& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    if (pipe)
        ::pclose(pipe);
    return output;
}

std::string entry(std::string const& id, char const* key)
{
    // The schema has no fixed path, so gsettings wants it as schema:path, and the path must end in
    // a slash.
    return printed("gsettings get org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:"
                   "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/"
        + id + "/ " + key);
}

TEST(GnomeCustomShortcuts, OursAreAddedOnceBesideTheUsersOwn)
{
    // One of the user's own, which must survive.
    std::string const mine = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";
    ASSERT_EQ(
        std::system(("gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings \"['"
            + mine + "']\"")
                        .c_str()),
        0);
    EXPECT_FALSE(GnomeCustomShortcuts::holds("wordloom-title-case"));

    std::vector<GnomeCustomShortcut> const ours {
        { "wordloom-title-case", "Wordloom: Title Case", "wordloom --action title-case", "<Shift><Super>t" },
        // A quote in a value must not end GVariant's string early.
        { "wordloom-palette", "Wordloom's palette", "wordloom --action palette", "<Control><Alt><Super>t" },
    };
    ASSERT_TRUE(GnomeCustomShortcuts::write(ours));
    // The same write again, so that the single listing checked below means something.
    ASSERT_TRUE(GnomeCustomShortcuts::write(ours));

    auto list = printed("gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings");
    EXPECT_NE(list.find(mine), std::string::npos) << list;
    auto first = list.find("wordloom-title-case");
    ASSERT_NE(first, std::string::npos) << list;
    EXPECT_EQ(list.find("wordloom-title-case", first + 1), std::string::npos) << "listed twice: " << list;
    EXPECT_TRUE(GnomeCustomShortcuts::holds("wordloom-title-case"));
    EXPECT_TRUE(GnomeCustomShortcuts::holds("wordloom-palette"));
    EXPECT_EQ(entry("wordloom-title-case", "command"), "'wordloom --action title-case'\n");
    EXPECT_EQ(entry("wordloom-title-case", "binding"), "'<Shift><Super>t'\n");
    // GVariant prints a string that holds an apostrophe in double quotes.
    EXPECT_EQ(entry("wordloom-palette", "name"), "\"Wordloom's palette\"\n");
}

} // namespace
} // namespace wordloom
