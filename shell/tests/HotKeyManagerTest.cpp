// SPDX-License-Identifier: MIT
#include "shell/HotKeyManager.h"

#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "platform/memory/MemoryGlobalHotKeys.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "testsupport/InlineRewriteRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace wordloom {
namespace {

using Chord = MemoryGlobalHotKeys::Chord;

// Each chord pairs a key code with a modifier mask. The mask is a sum: 0x1900 is 0x1000 for
// Control, 0x800 for Option and 0x100 for Command. The tests expect these four to be the chords a
// fresh settings object yields, so a changed default must be changed here too.
constexpr Chord titleCaseChord { 17, 0x300 };
constexpr Chord paletteChord { 17, 0x1900 };
constexpr Chord captureChord { 19, 0x300 };
constexpr Chord pasteChord { 9, 0xB00 };

// A manager over memory services, with a main thread whose queued tasks run only when told.
class HotKeyManagerTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the manager exists before the hook and
    // the callbacks are attached. The hook makes a settings change start a new registration pass,
    // and it goes through the manager pointer, so no shortcut may be changed once a test has reset
    // the manager.
    HotKeyManagerTest()
    {
        AppSettingsHooks hooks;
        hooks.registerHotKeys = [this] { manager->registerHotKeys(); };
        settings.setHooks(std::move(hooks));
        manager->onOpenPalette = [this] { events.push_back("palette"); };
        manager->onCaptureScreen = [this] { events.push_back("capture"); };
    }

    // Drains the queue in the order the tasks were scheduled, including tasks that a running task
    // adds.
    void runMainThreadTasks()
    {
        while (!mainThread.empty()) {
            // The task leaves the queue before it runs, so whatever it schedules joins a queue
            // that no longer holds it.
            auto task = std::move(mainThread.front());
            mainThread.pop_front();
            task();
        }
    }
    // True means the registration failed. The order is title case, palette, capture, paste, and
    // the arrays the tests compare with rely on it.
    std::array<bool, 4> flags() const
    {
        return { settings.titleCaseShortcutRegistrationFailed(), settings.paletteShortcutRegistrationFailed(),
            settings.screenCaptureShortcutRegistrationFailed(),
            settings.pastePlainTextShortcutRegistrationFailed() };
    }
    // Replaces the whole contents, leaving plain text as the only type on the pasteboard.
    void setClipboardText(std::string const& utf8)
    {
        pasteboard.setContents({ { std::string(PasteboardType::string), utf8 } });
    }
    std::optional<std::u16string> clipboardText() { return pasteboard.stringForType(PasteboardType::string); }

    MemoryUserDefaults defaults;
    AppSettings settings { defaults };
    MemoryPasteboard pasteboard;
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    testing::InlineRewriteRunner runner { [this] { events.push_back("refresh"); } };
    // The protection options are supplied by a callback instead of a fixed value, so the rewrite
    // can ask for them when it needs them.
    ClipboardRewrite rewrite { clipboard, history, runner, [this] { return settings.protectionOptions(); } };
    MemoryGlobalHotKeys hotKeys;
    std::deque<std::function<void()>> mainThread;
    // One shared log for the callbacks and the runner's refresh, so a comparison checks the order
    // and the number of calls as well as which ones ran.
    std::vector<std::string> events;
    // Declared last so that it is destroyed first, while the services it was given still exist.
    // The pointer lets a test end the manager early, with tasks still queued.
    std::unique_ptr<HotKeyManager> manager { std::make_unique<HotKeyManager>(HotKeyManagerServices {
        .hotKeys = hotKeys,
        .settings = settings,
        .userDefaults = defaults,
        .rewrite = rewrite,
        .pastePlainText = [this] { events.push_back("paste"); },
        .scheduleOnMainThread = [this](std::function<void()> task) { mainThread.push_back(std::move(task)); },
    }) };
};

TEST_F(HotKeyManagerTest, RegistersTheFourChordsInTableOrderAndSetsTheFlagsAfterThePass)
{
    // Every flag starts as failed, so finding them false later proves that the pass cleared them.
    // The observer is added only afterwards and so does not hear of this setup.
    for (auto id : allKeyboardShortcutIDs)
        settings.setRegistrationFailed(id, true);
    std::vector<AppSettingsProperty> told;
    settings.addObserver([&](AppSettingsProperty property) { told.push_back(property); });

    manager->registerHotKeys();
    std::vector<std::pair<Chord, HotKeyIdentity>> grabbed;
    for (auto const& [registration, grab] : hotKeys.grabs())
        grabbed.emplace_back(grab.chord, grab.identity);
    // An identity is a signature and an id. The palette's 0x574C504C is the number form of the
    // code WLPL that a later test delivers.
    EXPECT_EQ(grabbed,
        (std::vector<std::pair<Chord, HotKeyIdentity>> {
            { titleCaseChord, { 0x574C4353, 1 } },
            { paletteChord, { 0x574C504C, 2 } },
            { captureChord, { 0x574C5343, 3 } },
            { pasteChord, { 0x574C5050, 4 } },
        }));
    EXPECT_EQ(flags(), (std::array { true, true, true, true })) << "flags change only in a later task";

    runMainThreadTasks();
    EXPECT_EQ(flags(), (std::array { false, false, false, false }));
    // Exactly one notification per flag, in the order in which the chords were registered.
    EXPECT_EQ(told,
        (std::vector {
            AppSettingsProperty::titleCaseShortcutRegistrationFailed,
            AppSettingsProperty::paletteShortcutRegistrationFailed,
            AppSettingsProperty::screenCaptureShortcutRegistrationFailed,
            AppSettingsProperty::pastePlainTextShortcutRegistrationFailed,
        }));
    for (auto id : allKeyboardShortcutIDs)
        EXPECT_TRUE(manager->isLive(id));
}

TEST_F(HotKeyManagerTest, AChordHeldElsewhereFailsAloneAndClearsOnceFreeAtTheNextPass)
{
    hotKeys.holdElsewhere(captureChord.keyCode, captureChord.carbonModifiers);
    manager->registerHotKeys();
    runMainThreadTasks();
    EXPECT_EQ(flags(), (std::array { false, false, true, false }));
    EXPECT_FALSE(manager->isLive(KeyboardShortcutID::screenCapture));
    // No value means that no grab of ours took the press. That differs from false, which a
    // delivered press gives when its id is unknown.
    EXPECT_EQ(hotKeys.press(captureChord.keyCode, captureChord.carbonModifiers), std::nullopt);
    EXPECT_EQ(hotKeys.press(paletteChord.keyCode, paletteChord.carbonModifiers), true);

    hotKeys.releaseElsewhere();
    manager->registerHotKeys();
    runMainThreadTasks();
    EXPECT_EQ(flags(), (std::array { false, false, false, false }));
    EXPECT_EQ(hotKeys.grabs().size(), 4u) << "registering again replaces, never doubles";
}

TEST_F(HotKeyManagerTest, AChordTakenAwayLaterCountsAsRefusedAndComesBackAtTheNextPass)
{
    manager->registerHotKeys();
    runMainThreadTasks();
    // The registration is copied out before the chord is taken away, because the iterator points
    // into the live grabs. The search result is used without a check for the end, so it relies on
    // the pass above having grabbed the palette chord.
    auto const paletteRegistration = std::ranges::find_if(hotKeys.grabs(), [](auto const& entry) {
        return entry.second.identity.id == HotKeyManager::paletteID;
    })->first;

    hotKeys.takeAway(paletteRegistration);
    // Liveness drops at once, while the flag waits for the queued task.
    EXPECT_FALSE(manager->isLive(KeyboardShortcutID::palette));
    EXPECT_EQ(flags(), (std::array { false, false, false, false })) << "flags change only in a later task";
    runMainThreadTasks();
    EXPECT_EQ(flags(), (std::array { false, true, false, false }));
    EXPECT_EQ(hotKeys.press(titleCaseChord.keyCode, titleCaseChord.carbonModifiers), true);

    hotKeys.releaseElsewhere();
    manager->registerHotKeys();
    runMainThreadTasks();
    EXPECT_EQ(flags(), (std::array { false, false, false, false }));
    EXPECT_TRUE(manager->isLive(KeyboardShortcutID::palette));
}

TEST_F(HotKeyManagerTest, WithoutAHandlerNothingIsRegisteredAndEveryFlagIsSet)
{
    hotKeys.setHandlerInstallable(false);
    manager->registerHotKeys();
    EXPECT_TRUE(hotKeys.grabs().empty());
    runMainThreadTasks();
    EXPECT_EQ(flags(), (std::array { true, true, true, true }));
    for (auto id : allKeyboardShortcutIDs)
        EXPECT_FALSE(manager->isLive(id));
}

TEST_F(HotKeyManagerTest, UnregisteringRemovesEverythingAndLeavesTheFlags)
{
    // One refused chord gives a flag that is set, so the last check can tell flags left alone from
    // flags reset to false.
    hotKeys.holdElsewhere(pasteChord.keyCode, pasteChord.carbonModifiers);
    manager->registerHotKeys();
    runMainThreadTasks();
    manager->unregisterAll();
    EXPECT_TRUE(hotKeys.grabs().empty());
    EXPECT_FALSE(hotKeys.hasHandler());
    // An empty queue shows that unregistering did not schedule a flag update for later either.
    EXPECT_TRUE(mainThread.empty());
    EXPECT_EQ(flags(), (std::array { false, false, false, true }));
}

// Each press only schedules its action; the action runs in the later task.
TEST_F(HotKeyManagerTest, PressesRunTheirActionsLaterAndOtherIdsAreNotHandled)
{
    manager->registerHotKeys();
    runMainThreadTasks();
    struct Case {
        HotKeyIdentity identity;
        std::optional<bool> handled;
        std::vector<std::string> events;
    };
    // The id alone picks the action. Ids 0 and 5 lie just outside the range 1 to 4 and are
    // reported as not handled. Id 1 is missing here because title case works on the clipboard and
    // has its own test.
    Case const cases[] {
        { { fourCharacterCode("WLPL"), 2 }, true, { "palette" } },
        { { fourCharacterCode("WLSC"), 3 }, true, { "capture" } },
        { { fourCharacterCode("WLPP"), 4 }, true, { "paste" } },
        // The signature is not compared.
        { { fourCharacterCode("XXXX"), 2 }, true, { "palette" } },
        { { fourCharacterCode("WLPL"), 5 }, false, {} },
        { { fourCharacterCode("WLPL"), 0 }, false, {} },
    };
    for (auto const& c : cases) {
        events.clear();
        EXPECT_EQ(hotKeys.deliver(c.identity), c.handled) << c.identity.id;
        EXPECT_TRUE(events.empty()) << "ran inside the press " << c.identity.id;
        runMainThreadTasks();
        EXPECT_EQ(events, c.events) << c.identity.id;
    }

    // With its callback gone the chord is still grabbed and its press still counts as handled, but
    // nothing happens.
    manager->onOpenPalette = nullptr;
    events.clear();
    EXPECT_EQ(hotKeys.press(paletteChord.keyCode, paletteChord.carbonModifiers), true);
    runMainThreadTasks();
    EXPECT_TRUE(events.empty());
}

TEST_F(HotKeyManagerTest, TitleCaseRewritesTheClipboardWithTheStoredTermsAndCanBeRestored)
{
    manager->registerHotKeys();
    runMainThreadTasks();
    // A term added through another store after start counts at the next press.
    ProtectedTermsStore(defaults).addTerm(u"WordLoom");
    setClipboardText("a tale of wordloom and the iphone");

    EXPECT_EQ(hotKeys.press(titleCaseChord.keyCode, titleCaseChord.carbonModifiers), true);
    EXPECT_EQ(clipboardText(), u"a tale of wordloom and the iphone");
    runMainThreadTasks();
    // The added term turns "wordloom" into "WordLoom", while "iPhone" gets its spelling without
    // having been added here.
    EXPECT_EQ(clipboardText(), u"A Tale of WordLoom and the iPhone");
    EXPECT_EQ(pasteboard.types(), std::vector<std::string> { std::string(PasteboardType::string) });
    // The text from before the rewrite is kept, which is what a restore needs.
    EXPECT_EQ(history.savedText(), u"a tale of wordloom and the iphone");
    EXPECT_EQ(events, std::vector<std::string> { "refresh" });
}

// Calls the action directly instead of pressing the chord, and the inline runner has finished by
// the time the call returns, so the queue needs no draining.
TEST_F(HotKeyManagerTest, TitleCaseWithoutTextChangesNothingButTheMonitorsView)
{
    using Contents = std::map<std::string, std::string>;
    struct Case {
        char const* name;
        Contents contents;
    };
    // The three ways to have nothing to rewrite: no text type, text that is only white space, and
    // no contents at all.
    Case const cases[] {
        { "image", Contents { { "image/png", std::string("\x89PNG\r\n\x1a\n", 8) } } },
        { "blank", Contents { { std::string(PasteboardType::string), std::string(" \n ") } } },
        { "empty", Contents {} },
    };
    for (auto const& c : cases) {
        pasteboard.setContents(c.contents);
        auto before = pasteboard.changeCount();
        events.clear();
        manager->titleCaseClipboardFromHotKey();
        // The change count would also reveal a write that put the same contents back, which
        // comparing the text would miss.
        EXPECT_EQ(pasteboard.changeCount(), before) << c.name;
        EXPECT_FALSE(history.canRestore()) << c.name;
        EXPECT_EQ(events, std::vector<std::string> { "refresh" }) << c.name;
    }
}

TEST_F(HotKeyManagerTest, AChangedChordIsLiveAndTheOldOneInert)
{
    manager->registerHotKeys();
    runMainThreadTasks();
    KeyboardShortcutChord moved { 35, 0x1100 }; // Control+Command+P
    // No explicit registration follows: the settings hook starts the pass that drops the old chord
    // and grabs the new one.
    ASSERT_TRUE(settings.setShortcut(moved, KeyboardShortcutID::palette));
    runMainThreadTasks();
    EXPECT_EQ(hotKeys.press(paletteChord.keyCode, paletteChord.carbonModifiers), std::nullopt);
    events.clear();
    EXPECT_EQ(hotKeys.press(moved.keyCode, moved.carbonModifiers), true);
    runMainThreadTasks();
    EXPECT_EQ(events, std::vector<std::string> { "palette" });
    EXPECT_EQ(flags(), (std::array { false, false, false, false }));
}

TEST_F(HotKeyManagerTest, AnActionScheduledBeforeTheManagerWentDoesNothing)
{
    manager->registerHotKeys();
    runMainThreadTasks();
    // The press queues the palette action, which is still waiting when the manager is destroyed on
    // the next line.
    hotKeys.press(paletteChord.keyCode, paletteChord.carbonModifiers);
    manager.reset();
    EXPECT_TRUE(hotKeys.grabs().empty());
    // The leftover task does run here, so it has to notice by itself that its manager is gone.
    runMainThreadTasks();
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace wordloom
