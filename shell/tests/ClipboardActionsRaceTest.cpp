// SPDX-License-Identifier: MIT
// The clipboard commands against clipboards that change under them: another program's copy
// that wins the race for a write, an owner that stops answering between two reads.
#include "capture/CaptureHistory.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ClipboardRewrite.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ui/QtRewriteRunner.h"
#include "platform/KeystrokePoster.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "shell/ClipboardActions.h"
#include "widgets/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

// Drives ClipboardActions over pasteboards that fail at a chosen moment. The Actions struct wires
// history, monitor, runner and rewrite to one pasteboard, with settings in memory, a scripted
// presenter and a keystroke counter. A test prepares the pasteboard, runs a command, calls settle
// so that queued work finishes, and then checks both the pasteboard and the text kept for
// restoring. A refused write must leave that text as it was, and the same command must succeed
// once writes are allowed again.
std::string const plain(PasteboardType::string);

// Built on the first call and shared by every fixture, since Qt allows one application object at a
// time. Qt keeps referring to argc and argv, so they are static too.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "wordloom-actions-race-test";
    static char* argv[] = { name, nullptr };
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Counts paste keystrokes instead of sending them, and reports success before the call returns.
class CountingKeystrokes final : public KeystrokePoster {
public:
    void postPasteKeystroke(std::function<void(bool)> done) override
    {
        ++posted;
        if (done)
            done(true);
    }
    int posted { 0 };
};

// A clipboard whose owner answers its plain text once, then stops answering.
class AnswersOnce final : public Pasteboard {
public:
    explicit AnswersOnce(std::u16string text)
        : m_text(std::move(text))
    {
    }
    std::vector<std::string> types() override { return { plain }; }
    // Only the first plain text read succeeds. A request for another type returns nothing but does
    // not use up the answer.
    std::optional<std::u16string> stringForType(std::string_view type) override
    {
        if (type != PasteboardType::string || m_answered)
            return std::nullopt;
        m_answered = true;
        return m_text;
    }
    std::optional<std::string> dataForType(std::string_view) override { return std::nullopt; }
    // Clearing and writing each raise the change count, so a clear followed by a write moves it by
    // two.
    void clearContents() override { ++m_changeCount; }
    bool setString(std::u16string_view text, std::string_view) override
    {
        written = std::u16string(text);
        ++m_changeCount;
        return true;
    }
    long changeCount() override { return m_changeCount; }

    // Stays without a value until the first write, which tells no write apart from a write of
    // empty text.
    std::optional<std::u16string> written;

private:
    std::u16string m_text;
    bool m_answered { false };
    long m_changeCount { 0 };
};

// Members are initialised in the order they are declared, so each must stand below those it is
// built from: defaults before settings, clipboard and monitor before runner and rewrite, and
// actions last. The tests declare the pasteboard before the fixture so that it outlives these
// objects.
struct Actions {
    explicit Actions(Pasteboard& pasteboard)
        : clipboard(pasteboard)
        , history(pasteboard)
        , monitor(pasteboard, clipboard, [] { return false; })
        , runner(monitor)
        , rewrite(clipboard, history, runner, [this] { return settings.protectionOptions(); })
    {
    }

    // Commands finish through the event loop, so this pumps it until the actions report idle.
    // After 5 seconds it gives up, and a stuck command then fails the expectations instead of
    // hanging the test. The last call delivers events still queued at the moment of going idle.
    void settle()
    {
        QElapsedTimer timer;
        timer.start();
        while (!actions.isIdle() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }

    QCoreApplication& app = application();
    MemoryUserDefaults defaults;
    AppSettings settings { defaults };
    ClipboardManager clipboard;
    ClipboardHistory history;
    ClipboardMonitor monitor;
    QtRewriteRunner runner;
    ClipboardRewrite rewrite;
    CaptureHistory captures { defaults };
    ScriptedPresenter presenter;
    CountingKeystrokes keystrokes;
    ProtectedTermsStore terms { defaults };
    ClipboardActions actions { { rewrite, monitor, captures, settings, defaults, presenter, keystrokes,
        terms } };
};

TEST(ClipboardActionsRace, RestoreKeepsTheTextTheCommandReadEvenIfTheOwnerThenStopsAnswering)
{
    AnswersOnce pasteboard(u"copied last");
    Actions fixture(pasteboard);
    fixture.history.save(u"older");

    // Reading the text to transform uses up the only answer. The save must reuse that text: a
    // second read would return nothing, and "copied last" could not be saved in place of "older".
    fixture.actions.transformClipboard(TextTransformKind::uppercase);
    fixture.settle();
    EXPECT_EQ(pasteboard.written, u"COPIED LAST");
    EXPECT_EQ(fixture.history.savedText(), u"copied last");
}

TEST(ClipboardActionsRace, AWriteLostToAnotherCopyClaimsNothingToRestoreAndPastesNothing)
{
    MemoryPasteboard pasteboard;
    Actions fixture(pasteboard);
    fixture.history.save(u"saved earlier");
    struct Case {
        char const* name;
        std::function<void(ClipboardActions&)> run;
    } const cases[] = {
        { "transform",
            [](ClipboardActions& actions) { actions.transformClipboard(TextTransformKind::uppercase); } },
        { "line tool", [](ClipboardActions& actions) { actions.runLineTool(LineToolCommand::sortLines); } },
        { "clear formatting", [](ClipboardActions& actions) { actions.clearFormatting(); } },
        { "paste as plain text",
            [](ClipboardActions& actions) { actions.pastePlainText(PasteMode::interactive); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        pasteboard.refuseWrites(false);
        pasteboard.setContents({ { plain, "b\na, theirs" } });
        // Refreshing before the listener is connected means that the new contents set here are not
        // counted, only what the command causes.
        fixture.monitor.refresh();
        pasteboard.refuseWrites(true);
        int announcements = 0;
        auto connection = QObject::connect(
            &fixture.monitor, &ClipboardMonitor::statisticsChanged, [&] { ++announcements; });

        c.run(fixture.actions);
        fixture.settle();
        // The listener refers to a counter that lives for one round, so it must not stay connected
        // into the next.
        QObject::disconnect(connection);

        EXPECT_EQ(pasteboard.stringForType(plain), u"b\na, theirs");
        EXPECT_EQ(fixture.history.savedText(), u"saved earlier") << "the save is taken back";
        EXPECT_GE(announcements, 1) << "the monitor looks again";
        EXPECT_EQ(fixture.keystrokes.posted, 0) << "pasting would paste the other program's copy";
        EXPECT_TRUE(fixture.presenter.alerts().empty());
    }

    // With writes allowed the same transform succeeds, and now the text it replaced takes the
    // place of "saved earlier".
    pasteboard.refuseWrites(false);
    fixture.actions.transformClipboard(TextTransformKind::uppercase);
    fixture.settle();
    EXPECT_EQ(pasteboard.stringForType(plain), u"B\nA, THEIRS");
    EXPECT_EQ(fixture.history.savedText(), u"b\na, theirs");
}

TEST(ClipboardActionsRace, ARestoreThatLosesTheRaceKeepsItsText)
{
    MemoryPasteboard pasteboard;
    Actions fixture(pasteboard);
    fixture.history.save(u"to restore");
    pasteboard.setContents({ { plain, "theirs" } });
    pasteboard.refuseWrites(true);

    fixture.actions.restoreClipboard();
    fixture.settle();
    EXPECT_EQ(pasteboard.stringForType(plain), u"theirs");
    // A restore uses up the saved text only when its write succeeds, so the retry below still has
    // something to put back.
    EXPECT_EQ(fixture.history.savedText(), u"to restore");

    pasteboard.refuseWrites(false);
    fixture.actions.restoreClipboard();
    fixture.settle();
    EXPECT_EQ(pasteboard.stringForType(plain), u"to restore");
    // The successful restore consumed the text, which leaves nothing to restore a second time.
    EXPECT_FALSE(fixture.history.canRestore());
}

} // namespace
} // namespace wordloom
