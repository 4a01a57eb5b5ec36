// SPDX-License-Identifier: MIT
#include "settings/AppSettings.h"

#include "platform/memory/MemoryUserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wordloom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The in-memory store, with a log of every key written.
class RecordingDefaults final : public UserDefaults {
public:
    // Reads go straight to the inner store and are not logged, so a test can check stored values
    // without disturbing the list of writes.
    std::optional<DefaultsValue> objectForKey(std::string_view key) const override
    {
        return m_store.objectForKey(key);
    }
    bool setObject(DefaultsValue value, std::string_view key) override
    {
        // The key is logged before the store answers, so an attempted write counts even if the
        // store were to refuse it.
        writtenKeys.emplace_back(key);
        return m_store.setObject(std::move(value), key);
    }
    // Seeds a value past the log, so a test can prepare stored state and still expect writtenKeys
    // to be empty afterwards.
    void preset(DefaultsValue value, std::string_view key) { m_store.setObject(std::move(value), key); }

    std::vector<std::string> writtenKeys;

private:
    MemoryUserDefaults m_store;
};

class FakeLoginItems final : public LoginItems {
public:
    bool registerApplication() override
    {
        calls.push_back("register");
        return succeed;
    }
    bool unregisterApplication() override
    {
        calls.push_back("unregister");
        return succeed;
    }
    std::vector<std::string> calls;
    // When false, both calls report failure but still log the attempt, so a test can tell a failed
    // call from one that was not made.
    bool succeed { true };
};

class AppSettingsTest : public ::testing::Test {
protected:
    // The login items go into the constructor, so calls made while starting are logged; the hooks
    // are set only afterwards, so hookCalls holds what happens once the settings exist. Each
    // settings object made here appends to the same fixture logs.
    std::unique_ptr<AppSettings> makeSettings()
    {
        auto settings = std::make_unique<AppSettings>(defaults, &loginItems);
        settings->setHooks({
            .registerHotKeys = [this] { hookCalls.push_back("registerHotKeys"); },
            .scheduleMenuRebuild = [this] { hookCalls.push_back("scheduleMenuRebuild"); },
            .scheduleAutomaticClear = [this] { hookCalls.push_back("scheduleAutomaticClear"); },
        });
        return settings;
    }
    // Decodes what is in the store rather than what the settings hold in memory. A missing value,
    // or one that is not data, gives nothing, just as unreadable JSON does.
    std::optional<KeyboardShortcutChord> storedChord(KeyboardShortcutID id) const
    {
        auto data = defaults.dataForKey(storageKey(id));
        return data ? KeyboardShortcutChord::fromJson(data->bytes) : std::nullopt;
    }

    RecordingDefaults defaults;
    FakeLoginItems loginItems;
    std::vector<std::string> hookCalls;
};

// These flags need a stored value that reads as true, such as true, 1 or "YES"; anything else in
// the table of cases below gives false.
constexpr AppSettingsProperty falseWhenAbsent[] {
    AppSettingsProperty::launchAtLogin,
    AppSettingsProperty::onboardingCompleted,
    AppSettingsProperty::automaticallyClearFormatting,
    AppSettingsProperty::applySmartCaseToAllCapsCaptures,
};
// These flags turn off only for a stored boolean false. A stored 0 or "false" leaves them on, so a
// damaged value cannot silently switch protection off.
constexpr AppSettingsProperty trueWhenAbsent[] {
    AppSettingsProperty::preserveProtectedTerms,
    AppSettingsProperty::preserveURLs,
    AppSettingsProperty::preserveEmails,
    AppSettingsProperty::preserveFilePaths,
    AppSettingsProperty::preserveHashtagsAndMentions,
    AppSettingsProperty::correctAllUppercaseProse,
};

TEST_F(AppSettingsTest, AnEmptyStoreGivesEveryDefaultAndStartingWritesOrTriggersNothing)
{
    auto settings = makeSettings();
    for (auto property : falseWhenAbsent)
        EXPECT_FALSE(settings->flag(property)) << storageKey(property);
    for (auto property : trueWhenAbsent)
        EXPECT_TRUE(settings->flag(property)) << storageKey(property);
    for (auto id : allKeyboardShortcutIDs) {
        EXPECT_EQ(settings->shortcut(id), defaultChord(id));
        EXPECT_FALSE(settings->registrationFailed(id));
    }
    // The loop above compares with defaultChord and would follow any change to it, while these
    // literals pin the defaults themselves. 0x1900 is Control, Option and Command (0x1000 + 0x800
    // + 0x100), and 0xB00 is Option, Shift and Command (0x800 + 0x200 + 0x100).
    EXPECT_EQ(settings->paletteShortcut(), (KeyboardShortcutChord { 17, 0x1900 }));
    EXPECT_EQ(settings->pastePlainTextShortcut(), (KeyboardShortcutChord { 9, 0xB00 }));
    EXPECT_TRUE(settings->isReady());
    EXPECT_THAT(defaults.writtenKeys, IsEmpty());
    EXPECT_THAT(loginItems.calls, IsEmpty());
    EXPECT_THAT(hookCalls, IsEmpty());
}

TEST_F(AppSettingsTest, EachGroupReadsStoredValuesByItsOwnRule)
{
    struct Case {
        char const* stored;
        std::optional<DefaultsValue> value;
        bool plainRead; // launch at login, onboarding, clear formatting, all-caps captures
        bool protectionRead; // the six smart-case flags
    };
    // The two columns differ wherever a value is absent or is not a clear yes or no. For example,
    // number 0 gives false to a plain flag but true to a protection flag, because it is not the
    // boolean false.
    Case const cases[] {
        { "absent", std::nullopt, false, true },
        { "true", true, true, true },
        { "false", false, false, false },
        { "number 1", 1.0, true, true },
        { "number 0", 0.0, false, true },
        { "string YES", std::string("YES"), true, true },
        { "string false", std::string("false"), false, true },
        { "string garbage", std::string("garbage"), false, true },
        { "data", DefaultsData { "\x01" }, false, true },
        { "array", std::vector<std::string> { "true" }, false, true },
    };
    for (auto const& c : cases) {
        // A fresh store for each case keeps one case's values from showing up in the next, which
        // matters most for the absent row.
        RecordingDefaults store;
        for (auto property : falseWhenAbsent) {
            if (c.value)
                store.preset(*c.value, storageKey(property));
        }
        for (auto property : trueWhenAbsent) {
            if (c.value)
                store.preset(*c.value, storageKey(property));
        }
        // No login items are passed, so the rows that read launch at login as true do not add
        // calls to the fixture's fake.
        AppSettings settings(store);
        for (auto property : falseWhenAbsent)
            EXPECT_EQ(settings.flag(property), c.plainRead) << c.stored << " under " << storageKey(property);
        for (auto property : trueWhenAbsent)
            EXPECT_EQ(settings.flag(property), c.protectionRead)
                << c.stored << " under " << storageKey(property);
        EXPECT_THAT(store.writtenKeys, IsEmpty());
    }
}

TEST_F(AppSettingsTest, OnboardingIsReadOnlyUnderItsVersionedKey)
{
    // The key without the version suffix is ignored, so a true left there does not count as
    // finished onboarding.
    defaults.preset(true, "onboardingCompleted");
    EXPECT_FALSE(makeSettings()->onboardingCompleted());
    defaults.preset(true, "onboardingCompletedV11");
    EXPECT_TRUE(makeSettings()->onboardingCompleted());
}

TEST_F(AppSettingsTest, UnreadableChordsGiveTheDefaultAndAreNotRepaired)
{
    // This and the next two values each fail differently: bytes that are not JSON, good JSON
    // stored as a string instead of data, and a key code of -1, below the accepted range of 0 to
    // 4294967295.
    defaults.preset(DefaultsData { "garbage" }, "shortcut.screenCapture");
    defaults.preset(std::string(R"({"keyCode":0,"carbonModifiers":256})"), "shortcut.palette");
    defaults.preset(DefaultsData { R"({"keyCode":-1,"carbonModifiers":256})" }, "shortcut.titleCase");
    // This one is readable: the members may come in either order and the extra "x" is skipped,
    // giving key 3 with mask 6400.
    defaults.preset(
        DefaultsData { R"({"carbonModifiers":6400,"keyCode":3,"x":1})" }, "shortcut.pastePlainText");
    auto settings = makeSettings();

    EXPECT_EQ(settings->screenCaptureShortcut(), (KeyboardShortcutChord { 19, 0x300 }));
    EXPECT_EQ(settings->paletteShortcut(), defaultChord(KeyboardShortcutID::palette))
        << "a string is not data";
    EXPECT_EQ(settings->titleCaseShortcut(), defaultChord(KeyboardShortcutID::titleCase));
    EXPECT_EQ(settings->pastePlainTextShortcut(), (KeyboardShortcutChord { 3, 6400 }));
    // The unreadable bytes must still be there. Falling back to a default happens in memory only
    // and does not overwrite what the user's file holds.
    EXPECT_EQ(defaults.dataForKey("shortcut.screenCapture"), DefaultsData { "garbage" });
    EXPECT_THAT(defaults.writtenKeys, IsEmpty());
}

TEST_F(AppSettingsTest, AStoredLaunchAtLoginRegistersAgainAtStartButOffNeverUnregisters)
{
    // The number 1 reads as true under the plain rule, so the constructor sees the choice as on
    // and registers the login item again.
    defaults.preset(1.0, "launchAtLogin");
    auto settings = makeSettings();
    EXPECT_TRUE(settings->launchAtLogin());
    EXPECT_THAT(loginItems.calls, ElementsAre("register"));

    loginItems.calls.clear();
    defaults.preset(false, "launchAtLogin");
    // Only construction matters here, so the result is dropped at once. A stored false must not
    // reach the login items at all, not even as an unregister call.
    makeSettings();
    EXPECT_THAT(loginItems.calls, IsEmpty());
}

TEST_F(AppSettingsTest, AssigningABooleanPersistsItEvenUnchangedAndRunsOnlyItsOwnEffect)
{
    auto settings = makeSettings();
    std::vector<AppSettingsProperty> announced;
    settings->addObserver([&](AppSettingsProperty property) { announced.push_back(property); });

    // The flag is already true by default, so this assignment changes nothing, yet it must still
    // write the key and tell the observer. That accounts for the two entries expected in each log
    // below.
    settings->setPreserveURLs(true);
    settings->setPreserveURLs(false);
    EXPECT_EQ(defaults.objectForKey("smartCase.preserveURLs"), DefaultsValue(false));
    EXPECT_THAT(defaults.writtenKeys, ElementsAre("smartCase.preserveURLs", "smartCase.preserveURLs"));
    EXPECT_THAT(announced, ElementsAre(AppSettingsProperty::preserveURLs, AppSettingsProperty::preserveURLs));
    EXPECT_THAT(hookCalls, IsEmpty());
    EXPECT_THAT(loginItems.calls, IsEmpty());

    // Neither of these two flags has a hook of its own, so only their stored values may change.
    settings->setOnboardingCompleted(true);
    settings->setApplySmartCaseToAllCapsCaptures(true);
    EXPECT_EQ(defaults.objectForKey("onboardingCompletedV11"), DefaultsValue(true));
    EXPECT_EQ(defaults.objectForKey("smartCaseAllCapsScreenCapture"), DefaultsValue(true));
    EXPECT_THAT(hookCalls, IsEmpty());
}

TEST_F(AppSettingsTest, LaunchAtLoginFollowsEveryAssignmentAndKeepsTheChoiceWhenTheLoginItemFails)
{
    auto settings = makeSettings();
    loginItems.succeed = false;
    settings->setLaunchAtLogin(true);
    settings->setLaunchAtLogin(false);
    // Assigning false a second time must call unregister again: the setter does not compare with
    // the old value, so the login item gets another chance to follow the choice.
    settings->setLaunchAtLogin(false);
    EXPECT_THAT(loginItems.calls, ElementsAre("register", "unregister", "unregister"));
    EXPECT_FALSE(settings->launchAtLogin());
    loginItems.calls.clear();
    settings->setLaunchAtLogin(true);
    // The fake still fails here, yet the choice stays on in memory and in the store. A failed
    // login item does not roll the setting back.
    EXPECT_TRUE(settings->launchAtLogin());
    EXPECT_EQ(defaults.objectForKey("launchAtLogin"), DefaultsValue(true));
    // Unlike the setter, this call hands back the login item's result, which is false while the
    // fake fails.
    EXPECT_FALSE(settings->updateLaunchAtLogin(true));
    EXPECT_THAT(hookCalls, IsEmpty());
}

TEST_F(AppSettingsTest, AutomaticClearFormattingAsksForAClearOnEveryAssignment)
{
    auto settings = makeSettings();
    settings->setAutomaticallyClearFormatting(true);
    // Turning the setting off also asks for a clear, which is why two hook calls are expected and
    // not one.
    settings->setAutomaticallyClearFormatting(false);
    EXPECT_THAT(hookCalls, ElementsAre("scheduleAutomaticClear", "scheduleAutomaticClear"));
    EXPECT_EQ(defaults.objectForKey("clipboard.automaticallyClearFormatting"), DefaultsValue(false));
}

TEST_F(AppSettingsTest, AChordAnotherShortcutHasIsRefusedAndChangesNothing)
{
    auto settings = makeSettings();
    std::vector<AppSettingsProperty> announced;
    settings->addObserver([&](AppSettingsProperty property) { announced.push_back(property); });

    // The two attempts cover both directions: title case asks for the chord of the palette, which
    // comes before it in the ID order, and the palette asks for the chord of plain-text paste,
    // which comes last. A check against earlier shortcuts alone would miss the second.
    EXPECT_FALSE(settings->setShortcut({ 17, 0x1900 }, KeyboardShortcutID::titleCase));
    EXPECT_FALSE(settings->setShortcut({ 9, 0xB00 }, KeyboardShortcutID::palette));
    EXPECT_EQ(settings->titleCaseShortcut(), (KeyboardShortcutChord { 17, 0x300 }));
    EXPECT_EQ(settings->paletteShortcut(), (KeyboardShortcutChord { 17, 0x1900 }));
    EXPECT_THAT(defaults.writtenKeys, IsEmpty());
    EXPECT_THAT(hookCalls, IsEmpty());
    EXPECT_THAT(announced, IsEmpty());
}

TEST_F(AppSettingsTest, ANewChordIsStoredAsJsonDataAndReRegistersTheHotKeys)
{
    auto settings = makeSettings();
    // The palette holds 0x1900 on the same key. Adding Shift, 0x200, gives 0x1B00, and since
    // chords are equal only when the whole mask is equal, this is no conflict. The mask is stored
    // in decimal as 6912.
    EXPECT_TRUE(settings->setShortcut({ 17, 0x1B00 }, KeyboardShortcutID::titleCase))
        << "differs by Shift only";
    EXPECT_EQ(defaults.dataForKey("shortcut.titleCase"),
        DefaultsData { R"({"keyCode":17,"carbonModifiers":6912})" });
    EXPECT_THAT(defaults.writtenKeys, ElementsAre("shortcut.titleCase"));
    EXPECT_THAT(hookCalls, ElementsAre("registerHotKeys", "scheduleMenuRebuild"));
    // A second settings object over the same store reads the new chord back, so the bytes written
    // are ones the reader accepts.
    EXPECT_EQ(AppSettings(defaults).titleCaseShortcut(), (KeyboardShortcutChord { 17, 0x1B00 }));
}

TEST_F(AppSettingsTest, TheChordAShortcutAlreadyHasIsAcceptedAndRewritten)
{
    auto settings = makeSettings();
    // The conflict check must leave out the shortcut being set, or keeping the current chord would
    // be refused as a duplicate of itself. The write and both hooks still run.
    EXPECT_TRUE(settings->setShortcut({ 19, 0x300 }, KeyboardShortcutID::screenCapture));
    EXPECT_THAT(defaults.writtenKeys, ElementsAre("shortcut.screenCapture"));
    EXPECT_THAT(hookCalls, ElementsAre("registerHotKeys", "scheduleMenuRebuild"));
}

TEST_F(AppSettingsTest, RestoringDefaultsWritesAllFourKeysAndReRegistersOnce)
{
    // Moving the palette to key 3 frees its default chord, which title case then takes a few lines
    // below.
    defaults.preset(DefaultsData { R"({"keyCode":3,"carbonModifiers":256})" }, "shortcut.palette");
    auto settings = makeSettings();
    EXPECT_TRUE(settings->setShortcut({ 17, 0x1900 }, KeyboardShortcutID::titleCase))
        << "the palette moved away";
    hookCalls.clear();
    defaults.writtenKeys.clear();

    // Title case now holds the palette's default. Restoring the shortcuts one at a time through
    // the conflict check would refuse the palette, the first in order, so all four must go back
    // regardless of the chords held before.
    settings->restoreDefaultShortcuts();
    for (auto id : allKeyboardShortcutIDs) {
        EXPECT_EQ(settings->shortcut(id), defaultChord(id));
        EXPECT_EQ(storedChord(id), defaultChord(id));
    }
    EXPECT_THAT(defaults.writtenKeys,
        ElementsAre(
            "shortcut.palette", "shortcut.titleCase", "shortcut.screenCapture", "shortcut.pastePlainText"));
    // One pair of hook calls serves all four chords, although each key is written separately.
    EXPECT_THAT(hookCalls, ElementsAre("registerHotKeys", "scheduleMenuRebuild"));
}

TEST_F(AppSettingsTest, ProtectionOptionsFollowTheFlagsAndAlwaysProtectCode)
{
    auto settings = makeSettings();
    EXPECT_EQ(settings->protectionOptions(), TextProtectionOptions {});
    for (auto property : trueWhenAbsent)
        settings->setFlag(property, false);
    // There are seven fields but only six flags in trueWhenAbsent. The sixth field stays true
    // because none of those flags turns it off.
    TextProtectionOptions onlyCode { false, false, false, false, false, true, false };
    EXPECT_EQ(settings->protectionOptions(), onlyCode);

    settings->setPreserveEmails(true);
    settings->setCorrectAllUppercaseProse(true);
    TextProtectionOptions expected = onlyCode;
    expected.preserveEmails = true;
    expected.correctAllUppercaseProse = true;
    EXPECT_EQ(settings->protectionOptions(), expected);
}

TEST_F(AppSettingsTest, RegistrationFailedFlagsAreAnnouncedButNeverStored)
{
    auto settings = makeSettings();
    std::vector<AppSettingsProperty> announced;
    auto id = settings->addObserver([&](AppSettingsProperty property) { announced.push_back(property); });
    settings->setRegistrationFailed(KeyboardShortcutID::screenCapture, true);
    EXPECT_TRUE(settings->screenCaptureShortcutRegistrationFailed());
    EXPECT_FALSE(settings->paletteShortcutRegistrationFailed());
    // The next change happens after the removal, so the single announcement expected below also
    // shows that a removed observer is no longer called.
    settings->removeObserver(id);
    settings->setRegistrationFailed(KeyboardShortcutID::palette, true);

    EXPECT_THAT(announced, ElementsAre(AppSettingsProperty::screenCaptureShortcutRegistrationFailed));
    EXPECT_THAT(defaults.writtenKeys, IsEmpty());
    EXPECT_THAT(hookCalls, IsEmpty());
    // A new settings object starts with the flag clear, because a failed registration belongs to
    // the running object and not to the store.
    EXPECT_FALSE(makeSettings()->screenCaptureShortcutRegistrationFailed());
}

TEST_F(AppSettingsTest, TheSharedInstanceIsMadeOnce)
{
    auto& shared = AppSettings::makeShared(defaults, nullptr);
    MemoryUserDefaults other;
    // The first call fixes the store. A later call with different defaults returns the same object
    // and its arguments have no effect on which one that is.
    EXPECT_EQ(&AppSettings::makeShared(other, nullptr), &shared);
    EXPECT_EQ(&AppSettings::shared(), &shared);
}

} // namespace
} // namespace wordloom
