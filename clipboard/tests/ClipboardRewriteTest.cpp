// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardRewrite.h"

#include "clipboard/ClipboardHistory.h"
#include "platform/memory/MemoryPasteboard.h"

#include <gtest/gtest.h>

#include <string>

namespace wordloom {
namespace {

// Runs ClipboardRewrite over an in-memory clipboard and a runner that works inside the call, so
// each outcome can be checked as soon as the call returns. The tests compare three things after
// each step: what the clipboard holds, what the history would restore, and how often the runner
// was used. These two strings are the type keys for filling and reading the clipboard.
std::string const plain(PasteboardType::string);
std::string const rtf(PasteboardType::rtf);

// Counts what goes away from the event loop; runs it at once.
class CountingRunner final : public ClipboardRewrite::Runner {
public:
    // Calls work before then, as a runner with a real thread would have to: then may rely on what
    // work produced.
    void runAway(std::function<void()> work, std::function<void()> then) override
    {
        ++away;
        work();
        then();
    }
    void refreshMonitor() override { ++refreshes; }
    int away { 0 };
    int refreshes { 0 };
};

class ClipboardRewriteTest : public ::testing::Test {
protected:
    // Rewrites the clipboard in upper case and returns the outcome its callback received. If no
    // callback came, the failure is recorded and unchanged is returned instead of reading an empty
    // optional; no test here expects unchanged, so the fallback cannot pass for a result.
    ClipboardRewrite::Outcome upper(ReadMode mode = ReadMode::strict)
    {
        std::optional<ClipboardRewrite::Outcome> outcome;
        rewrite.rewrite(
            mode,
            [transformer = rewrite.transformer({})](std::u16string_view text) {
                return LineToolResult::write(transformer.transform(text, TextTransformKind::uppercase));
            },
            [&](ClipboardRewrite::Outcome o) { outcome = o; });
        EXPECT_TRUE(outcome) << "the memory clipboard answers at once";
        return outcome.value_or(ClipboardRewrite::Outcome { ClipboardRewrite::Status::unchanged, {} });
    }
    std::optional<std::u16string> clipboardText() { return pasteboard.stringForType(plain); }

    MemoryPasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    CountingRunner runner;
    // Declared last because it is built from the clipboard, history and runner above; members are
    // destroyed in reverse, so it also goes before them.
    ClipboardRewrite rewrite { clipboard, history, runner, {} };
};

TEST_F(ClipboardRewriteTest, KeepsForRestoreOnlyThePlainTextItRead)
{
    pasteboard.setContents({ { plain, "hello" } });
    EXPECT_EQ(upper().status, ClipboardRewrite::Status::written);
    EXPECT_EQ(pasteboard.types(), std::vector { plain });
    EXPECT_EQ(clipboardText(), u"HELLO");
    EXPECT_EQ(history.savedText(), u"hello");
    EXPECT_EQ(runner.refreshes, 1);

    // Text from RTF is not the plain string Restore puts back: the earlier save stays.
    pasteboard.setContents({ { rtf, "{\\rtf1 rich}" } });
    EXPECT_EQ(upper().status, ClipboardRewrite::Status::written);
    // The space after \rtf1 only ends the control word, so the text read is "rich" without a
    // leading space.
    EXPECT_EQ(clipboardText(), u"RICH");
    EXPECT_EQ(history.savedText(), u"hello");
}

TEST_F(ClipboardRewriteTest, AWriteThatLosesToAnotherCopySavesNothing)
{
    history.save(u"earlier");
    pasteboard.setContents({ { plain, "theirs" } });
    // The read still succeeds and only the write fails, so "theirs" has been read by then and must
    // still not replace "earlier" in the history.
    pasteboard.refuseWrites(true);
    EXPECT_EQ(upper().status, ClipboardRewrite::Status::lost);
    EXPECT_EQ(clipboardText(), u"theirs");
    EXPECT_EQ(history.savedText(), u"earlier");
}

TEST_F(ClipboardRewriteTest, NoTextReadIsNoTextAndTheMonitorIsRefreshed)
{
    struct Case {
        char const* name;
        std::map<std::string, std::string> contents;
        ReadMode mode;
    } const cases[] = {
        { "an image", { { "public.png", "png" } }, ReadMode::lenient },
        { "blank text, read strictly", { { plain, " \n " } }, ReadMode::strict },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.setContents(c.contents);
        auto const count = pasteboard.changeCount();
        // Both cases share one runner, so the refreshes are compared with the count before this
        // case, not with zero.
        auto const refreshes = runner.refreshes;
        EXPECT_EQ(upper(c.mode).status, ClipboardRewrite::Status::noText);
        EXPECT_EQ(pasteboard.changeCount(), count);
        EXPECT_EQ(runner.refreshes, refreshes + 1);
        EXPECT_FALSE(history.canRestore());
    }
}

TEST_F(ClipboardRewriteTest, ALargeTextIsWorkedOnAwayFromTheEventLoop)
{
    int told = 0;
    rewrite.setLargeWorkObserver([&] { ++told; });
    pasteboard.setContents({ { plain, "short" } });
    upper();
    EXPECT_EQ(told, 0);
    // One character past largeText. The letters are ASCII, so the length is the same in bytes and
    // in UTF-16 units.
    pasteboard.setContents({ { plain, std::string(ClipboardRewrite::largeText + 1, 'a') } });
    // Read after the short rewrite, so the difference below belongs to the large one alone.
    auto const away = runner.away;
    EXPECT_EQ(upper().status, ClipboardRewrite::Status::written);
    EXPECT_EQ(runner.away, away + 1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(clipboardText(), std::u16string(ClipboardRewrite::largeText + 1, u'A'));
}

TEST_F(ClipboardRewriteTest, AReplacementCanBeTakenBackOrForgetAnOlderSave)
{
    history.save(u"older");
    pasteboard.setContents({ { plain, "the user's" } });
    std::optional<ClipboardRewrite::Replaced> replaced;
    rewrite.replaceCurrent(u"ours", true, [&](ClipboardRewrite::Replaced r) { replaced = std::move(r); });
    // Stops the test here on failure, since takeBack() below dereferences the optional.
    ASSERT_TRUE(replaced && replaced->written);
    EXPECT_EQ(history.savedText(), u"the user's");

    std::optional<bool> putBack;
    rewrite.takeBack(*replaced, [&](bool back) { putBack = back; });
    EXPECT_EQ(putBack, true);
    EXPECT_EQ(clipboardText(), u"the user's");
    // Taking back undoes both effects: the clipboard has the user's text again, and the history
    // the save that the replacement had pushed out.
    EXPECT_EQ(history.savedText(), u"older");

    // Nothing to keep: Restore forgets the older text instead of bringing it back later, and
    // there is nothing to put back.
    pasteboard.setContents({ { "public.png", "png" } });
    rewrite.replaceCurrent(u"ours", true, [&](ClipboardRewrite::Replaced r) { replaced = std::move(r); });
    // The history held "older" again after the take-back above, so this shows that the replacement
    // itself dropped it.
    EXPECT_FALSE(history.canRestore());
    rewrite.takeBack(*replaced, [&](bool back) { putBack = back; });
    // putBack was still true from the first take-back, so false here also proves that the callback
    // ran again.
    EXPECT_EQ(putBack, false);
    EXPECT_EQ(clipboardText(), u"ours");
}

} // namespace
} // namespace wordloom
