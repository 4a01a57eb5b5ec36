// SPDX-License-Identifier: MIT
#include "platform/xdg/XdgAutostartLoginItems.h"

#include "platform/xdg/tests/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using testing::fileBytes;

TEST(XdgAutostartLoginItemsTest, RegisterWritesAnEntryThatStartsTheExecutableAndUnregisterRemovesIt)
{
    testing::TemporaryFolder home;
    auto entry = home.path() / "autostart" / "org.wordloom.Wordloom.desktop";
    XdgAutostartLoginItems loginItems(entry, "/opt/word loom/bin/wordloom");

    EXPECT_TRUE(loginItems.unregisterApplication()) << "nothing registered is not a failure";
    ASSERT_TRUE(loginItems.registerApplication());
    auto text = fileBytes(entry);
    EXPECT_TRUE(text.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/word loom/bin/wordloom\"\n"), std::string::npos);

    ASSERT_TRUE(loginItems.registerApplication()) << "registering again replaces the entry";
    EXPECT_EQ(fileBytes(entry), text);
    ASSERT_TRUE(loginItems.unregisterApplication());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST(XdgAutostartLoginItemsTest, RegisterFailsWhereTheEntryCannotBeWritten)
{
    testing::TemporaryFolder home;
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
