// SPDX-License-Identifier: MIT
#include "platform/xdg/XdgAutostartLoginItems.h"

#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::fileBytes;

TEST(XdgAutostartLoginItemsTest, RegisterWritesAnEntryThatStartsTheExecutableAndUnregisterRemovesIt)
{
    testing::TemporaryFolder home;
    auto entry = home.path() / "autostart" / "org.wordloom.Wordloom.desktop";
    // The space in the path makes the Exec check below depend on quoting.
    XdgAutostartLoginItems loginItems(entry, "/opt/word loom/bin/wordloom");

    EXPECT_TRUE(loginItems.unregisterApplication()) << "nothing registered is not a failure";
    ASSERT_TRUE(loginItems.registerApplication());
    auto text = fileBytes(entry);
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
    // The newlines on both sides make this match a complete line, not part of a longer one.
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/word loom/bin/wordloom\"\n"), std::string::npos);

    ASSERT_TRUE(loginItems.registerApplication()) << "registering again replaces the entry";
    // Byte-for-byte equality shows that registering again neither appends to the entry nor varies
    // it.
    EXPECT_EQ(fileBytes(entry), text);
    ASSERT_TRUE(loginItems.unregisterApplication());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

// An installed copy is started by name, a build folder's copy by its path; a copy of the same
// name earlier on PATH is never started instead of this one.
TEST(XdgAutostartLoginItemsTest, TheEntryRunsTheInstalledNameOrTheBuildFoldersPath)
{
    testing::TemporaryFolder root;
    // Makes the file executable by its owner, so it can count as a program when the search path is
    // walked.
    auto makeProgram = [&](std::filesystem::path const& file) {
        std::filesystem::create_directories(file.parent_path());
        testing::writeFileBytes(file, "#!/bin/sh\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    };
    auto installed = root.path() / "usr/bin/wordloom";
    auto built = root.path() / "src/build/shell/wordloom";
    auto other = root.path() / "opt/bin/wordloom";
    makeProgram(installed);
    makeProgram(built);
    makeProgram(other);
    std::filesystem::create_directories(root.path() / "home/bin");
    // A second way to reach the installed copy. It leads to the same program, so the last case
    // still expects the bare name.
    std::filesystem::create_symlink(installed, root.path() / "home/bin/wordloom");
    auto bin = (root.path() / "usr/bin").string();
    // The bare name is expected when the first wordloom found on searchPath is this executable.
    // With opt/bin in front, the name would start the other copy, so the full path is expected. An
    // empty search path, or one with just empty and relative parts, also gives the full path.
    struct Case {
        std::filesystem::path executable;
        std::string searchPath;
        std::filesystem::path command;
    } const cases[] = {
        { installed, "/nowhere:" + bin, "wordloom" },
        { built, bin, built },
        { installed, (root.path() / "opt/bin").string() + ":" + bin, installed },
        { installed, "", installed },
        { installed, ":.:relative", installed },
        { installed, (root.path() / "home/bin").string(), "wordloom" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(autostartCommand(c.executable, c.searchPath), c.command)
            << c.executable << " on " << c.searchPath;
}

TEST(XdgAutostartLoginItemsTest, RegisterFailsWhereTheEntryCannotBeWritten)
{
    testing::TemporaryFolder home;
    // A regular file where the folder belongs blocks creation even for root, which a permission
    // bit would not.
    testing::writeFileBytes(home.path() / "autostart", "a file where the folder should be");
    XdgAutostartLoginItems loginItems(
        home.path() / "autostart" / "org.wordloom.Wordloom.desktop", "/usr/bin/wordloom");
    EXPECT_FALSE(loginItems.registerApplication());
}

TEST(XdgAutostartLoginItemsTest, ExecArgumentsAreQuotedThenEscaped)
{
    struct Case {
        std::string_view path;
        std::string_view exec;
    };
    // Quoting puts a backslash before quotes, backticks, dollar signs and backslashes; escaping
    // the value then doubles every backslash. So /a\b becomes /a\\b and then /a\\\\b. A newline is
    // touched only by the second step and gets a single backslash, and a percent sign is doubled
    // because Exec uses it for field codes.
    for (auto const& c : {
             Case { "/usr/bin/wordloom", R"("/usr/bin/wordloom")" },
             Case { R"(/a "b"/c)", R"("/a \\"b\\"/c")" },
             Case { R"(/a\b)", R"("/a\\\\b")" },
             Case { "/$HOME/`x`", R"("/\\$HOME/\\`x\\`")" },
             Case { "/100%/w", R"("/100%%/w")" },
             Case { "/line\nbreak", R"("/line\nbreak")" },
         })
        EXPECT_EQ(desktopExecArgument(c.path), c.exec) << c.path;
}

} // namespace
} // namespace wordloom
