// SPDX-License-Identifier: MIT
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "platform/x11/X11ClipboardTargets.h"
#include "platform/x11/X11Pasteboard.h"
#include "testsupport/X11TestSupport.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

using namespace std::chrono_literals;
using testing::MultiTargetOwner;
using testing::pumpFor;
using testing::pumpUntil;
using testing::readClipboardFromOutside;
using testing::XclipOwner;

// Runs the monitor against a real X11 selection owned by other programs: helper owners, xclip, or
// a shell loop that keeps taking the clipboard back. A test puts contents there, runs the event
// loop for a bounded time with pumpFor() or pumpUntil(), then compares the monitor's state with
// what the pasteboard or an outside reader sees. Nothing advances unless the loop is pumped, since
// polls, reads and answers all arrive through it. Automatic clearing is on unless a test switches
// it off.
std::string const plain(PasteboardType::string);

// The targets another program sees, less the selection protocol's own.
std::vector<std::string> offeredTypes()
{
    std::vector<std::string> targets;
    for (auto const& target : testing::clipboardTargetsFromOutside())
        targets.push_back(target.toStdString());
    return pasteboardTypesForTargets(targets);
}

class ClipboardMonitorX11Test : public ::testing::Test {
protected:
    // Lets events still pending from the setup or an earlier case be handled before the test
    // touches the clipboard.
    ClipboardMonitorX11Test() { pumpFor(30ms); }

    // The read and the counting end later, on the event loop.
    void refreshAndWait()
    {
        int announced = 0;
        // Connected before refresh(), because without a snapshot the announcement can come from
        // within that call.
        auto connection
            = QObject::connect(&monitor, &ClipboardMonitor::statisticsChanged, [&] { ++announced; });
        monitor.refresh();
        EXPECT_TRUE(pumpUntil([&] { return announced > 0; }, 5s));
        // The slot refers to a local counter, so it must not outlive this function.
        QObject::disconnect(connection);
    }

    QGuiApplication& application = testing::testApplication();
    X11Pasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    // Read through the lambda at each use, so a test can change it after the monitor is built.
    bool automaticallyClear = true;
    ClipboardMonitor monitor { pasteboard, clipboard, [this] { return automaticallyClear; } };
};

TEST_F(ClipboardMonitorX11Test, ClearsACopiedWebPageWithinASecondAndLeavesOnlyPlainText)
{
    monitor.start();
    // The two formats differ on purpose: the HTML holds only the first line, so the three lines
    // expected below can only come from the plain text. Its CRLF and lone CR both become LF.
    MultiTargetOwner browser(
        { { "text/html", "<p>Line one</p>" }, { "text/plain", "Line one\r\nline two\rthree" } });
    ASSERT_TRUE(browser.ready());

    EXPECT_TRUE(pumpUntil([&] { return pasteboard.types() == std::vector { plain }; }, 1500ms));
    EXPECT_EQ(readClipboardFromOutside(), "Line one\nline two\nthree");
    EXPECT_EQ(offeredTypes(), std::vector { plain });
    EXPECT_EQ(monitor.changeCount(), pasteboard.changeCount());
    // Three lines, five words and 23 characters: 8 + 1 + 8 + 1 + 5, each line break counting as
    // one.
    EXPECT_EQ(monitor.statistics(), (TextStatistics { 3, 5, 23 }));

    // Our own rewrite is not taken for a new change: nothing more happens.
    auto const settled = pasteboard.changeCount();
    // One second of polling, enough for a further tick to react if the rewrite counted as a
    // change.
    pumpFor(2 * ClipboardMonitor::pollInterval);
    EXPECT_EQ(pasteboard.changeCount(), settled);
    EXPECT_EQ(monitor.changeCount(), pasteboard.changeCount());
}

TEST_F(ClipboardMonitorX11Test, ClearsTheSameCopyAgainWhenTheUserCopiesItTwice)
{
    monitor.start();
    std::vector<std::pair<std::string, std::string>> const page { { "text/html", "<p>Same words</p>" },
        { "text/plain", "Same words" } };
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        MultiTargetOwner browser(page);
        ASSERT_TRUE(browser.ready());
        EXPECT_TRUE(pumpUntil([&] { return pasteboard.types() == std::vector { plain }; }, 1500ms));
        EXPECT_EQ(readClipboardFromOutside(), "Same words");
        // A person copies again after a moment, not within a fight's answer time.
        pumpFor(ClipboardMonitor::fightWindow + 300ms);
    }
}

TEST_F(ClipboardMonitorX11Test, StopsAnsweringAProgramThatPutsItsRichTextBack)
{
    QTemporaryFile html;
    ASSERT_TRUE(html.open());
    html.write("<b>mine, always</b>");
    // xclip opens the file by name from another process, so the bytes must have left this one's
    // buffer.
    html.flush();
    // Takes the clipboard back as soon as it loses it, as some clipboard tools do.
    QProcess fighter;
    // The file name after the script becomes $0. With -quiet, xclip stays in the foreground until
    // it loses the selection, and the loop then starts it again, which takes the clipboard back.
    fighter.start("sh",
        { "-c", "while :; do xclip -selection clipboard -t text/html -quiet -i \"$0\" 2>/dev/null; done",
            html.fileName() });
    ASSERT_TRUE(fighter.waitForStarted());
    int ownWrites = 0;
    auto* qtClipboard = QGuiApplication::clipboard();
    // The application's clipboard outlives this case: the connection ends with the counter.
    QObject counting;
    QObject::connect(qtClipboard, &QClipboard::changed, &counting, [&](QClipboard::Mode mode) {
        // The signal also fires when the other program takes the clipboard; only changes that
        // leave us the owner are our writes.
        if (mode == QClipboard::Clipboard && qtClipboard->ownsClipboard())
            ++ownWrites;
    });
    monitor.start();
    pumpFor(4s);
    fighter.kill();
    fighter.waitForFinished();

    EXPECT_GE(ownWrites, 1) << "the first copy is cleared";
    // Four seconds hold about eight polls, so answering every time would go well past this limit.
    EXPECT_LE(ownWrites, 2) << "then it is left alone";
}

TEST_F(ClipboardMonitorX11Test, TellsWhatKindOfClipboardItIs)
{
    struct Case {
        std::string target;
        std::string bytes;
        std::optional<TextStatistics> statistics;
    };
    // The word café counts as four characters though it takes five bytes. A lone E9 byte is not
    // valid UTF-8, so that row has no usable text, just like the image.
    Case const cases[] = {
        { "text/html", "<b>bold</b> text", TextStatistics { 1, 2, 9 } },
        { "text/plain;charset=utf-8", "caf\xc3\xa9", TextStatistics { 1, 1, 4 } },
        { "UTF8_STRING", "caf\xe9", std::nullopt },
        { "image/png", "\x89PNG\r\n\x1a\n", std::nullopt },
    };
    // Keeps the HTML row from being rewritten, so the statistics belong to the contents offered.
    automaticallyClear = false;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.target);
        XclipOwner owner(c.target, c.bytes);
        ASSERT_TRUE(owner.ready());
        refreshAndWait();
        EXPECT_EQ(monitor.hasUsableText(), c.statistics.has_value());
        EXPECT_EQ(monitor.statistics(), c.statistics);
    }
}

TEST_F(ClipboardMonitorX11Test, AFrozenOwnerHoldsUpTheEventLoopForAboutASecondAtMost)
{
    monitor.start();
    XclipOwner owner("text/html", "<b>never answered</b>");
    ASSERT_TRUE(owner.ready());
    // Stopped only once it owns the clipboard, so the monitor finds an owner that gives no answer.
    owner.stop();

    // A heartbeat on the same event loop: its longest silence is what the user would feel.
    QElapsedTimer sinceBeat;
    qint64 longestSilence = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout,
        [&] { longestSilence = std::max(longestSilence, sinceBeat.restart()); });
    // Must run before the first beat, because restart() returns the time since the last start.
    sinceBeat.start();
    heartbeat.start(20);
    pumpFor(3s);

    EXPECT_LT(longestSilence, 1600);
    EXPECT_FALSE(monitor.hasUsableText());
    // The change counts as handled although its read gave nothing, so later polls do not ask the
    // frozen owner again.
    EXPECT_EQ(monitor.changeCount(), pasteboard.changeCount());
}

} // namespace
} // namespace wordloom
