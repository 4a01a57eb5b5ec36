// SPDX-License-Identifier: MIT
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ClipboardManager.h"
#include "platform/memory/MemoryPasteboard.h"
#include "testsupport/QtEvents.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

namespace wordloom {
namespace {

using namespace std::chrono_literals;
using Contents = std::map<std::string, std::string>;
using testing::pumpUntil;
using Types = std::vector<std::string>;

// Checks the clipboard monitor against an in-memory pasteboard, mostly without the event loop. A
// test plays another program by calling copy(), then drives the monitor by hand and looks at its
// text state, its statistics and what is left on the pasteboard. Change counts tell a rewrite by
// the monitor from a copy by the test. Only the last test starts the timer.
std::string const plain(PasteboardType::string);
std::string const html(PasteboardType::html);
std::string const rtf(PasteboardType::rtf);

// Qt allows one application object per process and keeps referring to argc and argv, so all of
// them are static. The object is never deleted and outlives the tests.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "wordloom-monitor-test";
    static char* argv[] = { name, nullptr };
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Members are built top to bottom: the application, the pasteboard and the manager must exist
// before the monitor. The callback returns the current value of automaticallyClear, so a test can
// flip it midway.
class ClipboardMonitorTest : public ::testing::Test {
protected:
    ClipboardMonitorTest()
    {
        QObject::connect(
            &monitor, &ClipboardMonitor::hasUsableTextChanged, [this] { ++usableAnnouncements; });
        QObject::connect(
            &monitor, &ClipboardMonitor::statisticsChanged, [this] { ++statisticsAnnouncements; });
    }

    // Another program copies; it only shows when the monitor polls.
    void copy(Contents contents) { pasteboard.setContents(std::move(contents)); }
    std::vector<std::string> types() { return pasteboard.types(); }

    QCoreApplication& app = application();
    MemoryPasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    bool automaticallyClear = false;
    ClipboardMonitor monitor { pasteboard, clipboard, [this] { return automaticallyClear; } };
    int usableAnnouncements = 0;
    int statisticsAnnouncements = 0;
};

TEST_F(ClipboardMonitorTest, RefreshFollowsTheStrictThenLenientReadingRules)
{
    struct Case {
        char const* name;
        Contents contents;
        std::optional<TextStatistics> statistics;
    };
    // The three numbers are lines, words and characters: "hi there" gives 1, 2, 8. Blank plain
    // text hides the HTML beside it, so the second row expects no text although the HTML holds a
    // word.
    Case const cases[] = {
        { "plain text", { { plain, "hello" } }, TextStatistics { 1, 1, 5 } },
        { "plain text of spaces only", { { plain, "   " }, { html, "<b>bold</b>" } }, std::nullopt },
        { "HTML only, through the lenient reading", { { html, "<b>bold</b>" } }, TextStatistics { 1, 1, 4 } },
        { "RTF only", { { rtf, R"({\rtf1\ansi hi there})" } }, TextStatistics { 1, 2, 8 } },
        { "an image only", { { "image/png", "\x89PNG" } }, std::nullopt },
        { "nothing", {}, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        copy(c.contents);
        monitor.refresh();
        EXPECT_EQ(monitor.hasUsableText(), c.statistics.has_value());
        EXPECT_EQ(monitor.statistics(), c.statistics);
    }
}

TEST_F(ClipboardMonitorTest, EveryAssignmentIsAnnouncedEvenWithoutChange)
{
    copy({ { plain, "same" } });
    monitor.refresh();
    // The pasteboard is untouched since the first call, yet both signals must fire again: a
    // listener cannot take a signal as proof of a change.
    monitor.refresh();
    EXPECT_EQ(usableAnnouncements, 2);
    EXPECT_EQ(statisticsAnnouncements, 2);
}

TEST_F(ClipboardMonitorTest, APollReadsOnlyWhenTheChangeCountMoved)
{
    copy({ { plain, "one two" } });
    monitor.checkForChanges();
    EXPECT_EQ(monitor.statistics(), (TextStatistics { 1, 2, 7 }));
    EXPECT_EQ(monitor.changeCount(), pasteboard.changeCount());

    usableAnnouncements = 0;
    monitor.checkForChanges();
    EXPECT_EQ(usableAnnouncements, 0) << "nothing changed, nothing read";
}

TEST_F(ClipboardMonitorTest, AutomaticClearRewritesOnlyRichTextWithText)
{
    struct Case {
        char const* name;
        bool settingOn;
        Contents contents;
        std::optional<std::u16string> rewrittenTo;
    };
    // A row without rewrittenTo expects the pasteboard left alone. Clearing also turns CR LF and a
    // lone CR into LF, as the first row shows, but plain text on its own keeps its CR LF because
    // there is no rich type to remove.
    Case const cases[] = {
        { "legacy HTML type beside CR LF text", true,
            { { "Apple HTML pasteboard type", "<b>a</b>" }, { plain, "a\r\nb\rc" } }, u"a\nb\nc" },
        { "HTML only", true, { { html, "<p>bold</p>" } }, u"bold" },
        { "setting off", false, { { html, "<p>bold</p>" } }, std::nullopt },
        { "plain text only", true, { { plain, "a\r\nb" } }, std::nullopt },
        { "rich text whose text is blank", true, { { html, "<p> </p>" } }, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        automaticallyClear = c.settingOn;
        copy(c.contents);
        // Taken after copy(), so a later move of the count is the monitor's doing.
        auto const before = pasteboard.changeCount();

        monitor.checkForChanges();

        if (c.rewrittenTo) {
            EXPECT_EQ(types(), Types { plain });
            EXPECT_EQ(pasteboard.stringForType(plain), c.rewrittenTo);
            EXPECT_EQ(monitor.changeCount(), pasteboard.changeCount()) << "the own rewrite is no new change";
            EXPECT_TRUE(monitor.hasUsableText());
        } else {
            EXPECT_EQ(pasteboard.changeCount(), before) << "nothing rewritten";
        }
    }
}

TEST_F(ClipboardMonitorTest, AutomaticClearDoesNotFightAProgramThatPutsItsRichTextBack)
{
    automaticallyClear = true;
    Contents const rich { { html, "<b>Rich</b>" } };
    copy(rich);
    monitor.checkForChanges();
    ASSERT_EQ(types(), Types { plain });

    // These contents match the ones just cleared, and clearing them again would start an endless
    // exchange of rewrites, so each round must leave the HTML in place.
    for (int round = 0; round < 3; ++round) {
        copy(rich); // the other program takes the clipboard back with the same contents
        auto const theirs = pasteboard.changeCount();
        monitor.checkForChanges();
        EXPECT_EQ(pasteboard.changeCount(), theirs) << "round " << round;
        EXPECT_EQ(types(), Types { html });
    }

    copy({ { html, "<b>Other</b>" } });
    monitor.checkForChanges();
    EXPECT_EQ(pasteboard.stringForType(plain), u"Other") << "new contents are cleared";

    // The plain copy breaks the run: the HTML after it equals the last contents cleared, yet it is
    // cleared again.
    copy({ { plain, "plain in between" } });
    monitor.checkForChanges();
    copy({ { html, "<b>Other</b>" } });
    monitor.checkForChanges();
    EXPECT_EQ(types(), Types { plain }) << "the same contents again, but not in a row";
}

TEST_F(ClipboardMonitorTest, SwitchingTheSettingOnClearsEvenRepeatedContents)
{
    automaticallyClear = true;
    copy({ { html, "<b>Rich</b>" } });
    monitor.checkForChanges();
    copy({ { html, "<b>Rich</b>" } });
    monitor.checkForChanges();
    ASSERT_EQ(types(), Types { html });

    // The check made while the setting is off matters: after it, switching back on clears the HTML
    // that was left alone as a repeat, with no new copy.
    automaticallyClear = false;
    monitor.autoClearIfNeeded();
    automaticallyClear = true;
    monitor.autoClearIfNeeded();
    EXPECT_EQ(types(), Types { plain });
}

TEST_F(ClipboardMonitorTest, PollsOnTheEventLoopUntilStopped)
{
    automaticallyClear = true;
    monitor.start();
    EXPECT_TRUE(monitor.isPolling());
    copy({ { html, "<i>soon plain</i>" } });
    EXPECT_TRUE(pumpUntil([&] { return types() == Types { plain }; }, 2s));
    EXPECT_EQ(monitor.statistics(), (TextStatistics { 1, 2, 10 }));

    monitor.stop();
    EXPECT_FALSE(monitor.isPolling());
    copy({ { html, "<i>stays rich</i>" } });
    // The predicate never holds, so this just runs the event loop for two poll intervals, time
    // enough for a timer still running to rewrite the HTML.
    pumpUntil([] { return false; }, ClipboardMonitor::pollInterval * 2);
    EXPECT_EQ(types(), Types { html });
}

} // namespace
} // namespace wordloom
