// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardHistory.h"
#include "platform/memory/MemoryPasteboard.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Runs a history over an in-memory pasteboard and checks which copied text it keeps. Each test
// puts contents on the pasteboard, saves or clears, and then compares the saved text with the
// restore flag. The announced vector records the values handed to the observer in order, so a test
// also sees how often the flag was assigned.
class ClipboardHistoryTest : public ::testing::Test {
protected:
    ClipboardHistoryTest()
    {
        // Subscribing announces nothing by itself, so the vector holds just what later saves and
        // clears assign.
        history.addCanRestoreObserver([this](bool canRestore) { announced.push_back(canRestore); });
    }

    void copyPlainText(std::string utf8)
    {
        pasteboard.setContents({ { std::string(PasteboardType::string), utf8 } });
    }

    // Declared before the history, which is built from it: members are initialised in declaration
    // order.
    MemoryPasteboard pasteboard;
    ClipboardHistory history { pasteboard };
    std::vector<bool> announced;
};

TEST_F(ClipboardHistoryTest, StartsWithNothingToRestore)
{
    EXPECT_FALSE(history.canRestore());
    EXPECT_FALSE(history.savedText().has_value());
}

TEST_F(ClipboardHistoryTest, TheLaterOfTwoSavesWins)
{
    copyPlainText("first");
    history.saveCurrentClipboard();
    copyPlainText("second");
    history.saveCurrentClipboard();

    EXPECT_TRUE(history.canRestore());
    EXPECT_EQ(history.savedText(), u"second");
    // The second save announces true again although the flag was already true.
    EXPECT_EQ(announced, (std::vector<bool> { true, true }));
}

TEST_F(ClipboardHistoryTest, BlankPlainTextIsSavedUntrimmed)
{
    copyPlainText("  \r\n");
    history.saveCurrentClipboard();
    EXPECT_EQ(history.savedText(), u"  \r\n");
}

TEST_F(ClipboardHistoryTest, ClipboardWithoutPlainTextKeepsTheEarlierSave)
{
    copyPlainText("kept");
    history.saveCurrentClipboard();
    pasteboard.setContents({ { std::string(PasteboardType::rtf), R"({\rtf1 rich})" },
        { std::string(PasteboardType::html), "<b>rich</b>" } });

    history.saveCurrentClipboard();

    EXPECT_TRUE(history.canRestore());
    EXPECT_EQ(history.savedText(), u"kept");
    EXPECT_EQ(announced, (std::vector<bool> { true })) << "a skipped save assigns nothing";
}

TEST_F(ClipboardHistoryTest, ClearDropsTextAndFlagTogether)
{
    copyPlainText("gone");
    history.saveCurrentClipboard();
    history.clear();

    EXPECT_FALSE(history.canRestore());
    EXPECT_FALSE(history.savedText().has_value());
    EXPECT_EQ(announced, (std::vector<bool> { true, false }));
}

} // namespace
} // namespace wordloom
