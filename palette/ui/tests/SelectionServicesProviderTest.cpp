// SPDX-License-Identifier: MIT
#include "palette/ui/SelectionServicesProvider.h"

#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
#include "clipboard/ui/QtRewriteRunner.h"
#include "platform/memory/MemoryFocusedSelection.h"
#include "platform/memory/MemoryKeystrokePoster.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"

#include <gtest/gtest.h>

namespace wordloom {
namespace {

std::string const plain(PasteboardType::string);

class SelectionServicesProviderTest : public ::testing::Test {
protected:
    SelectionServicesProviderTest() { pasteboard.setContents({ { plain, "earlier clipboard" } }); }

    std::optional<ServiceOutcome> perform(TextTransformKind kind)
    {
        std::optional<ServiceOutcome> outcome;
        provider.performService(kind, [&](ServiceOutcome o) { outcome = o; });
        return outcome;
    }

    MemoryUserDefaults defaults;
    MemoryPasteboard pasteboard;
    MemoryFocusedSelection selection;
    MemoryKeystrokePoster keystrokes;
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    AppSettings settings { defaults };
    ClipboardMonitor monitor { pasteboard, clipboard, settings };
    QtRewriteRunner runner { monitor };
    ClipboardRewrite rewrite { clipboard, history, runner, [this] { return settings.protectionOptions(); } };
    ProtectedTermsStore terms { defaults };
    SelectionServicesProvider provider { terms, { selection, rewrite, keystrokes } };
};

TEST_F(SelectionServicesProviderTest, DeclinesWithoutTextOrWithBlankTextAndChangesNothing)
{
    for (auto const& selected :
        std::vector<std::optional<std::u16string>> { std::nullopt, u"", u"  \n\t " }) {
        selection.setSelectedText(selected);
        auto const changeCount = pasteboard.changeCount();
        EXPECT_EQ(perform(TextTransformKind::titleCase), ServiceOutcome::declined);
        EXPECT_EQ(pasteboard.changeCount(), changeCount);
        EXPECT_EQ(pasteboard.stringForType(plain), u"earlier clipboard");
        EXPECT_FALSE(history.canRestore());
        EXPECT_EQ(keystrokes.requested(), 0);
    }
}

TEST_F(SelectionServicesProviderTest, PastesTheUntrimmedResultAfterSavingTheClipboardForRestore)
{
    selection.setSelectedText(u"  the wind in the willows\n");
    std::optional<ServiceOutcome> outcome;
    provider.transformTitleCase([&](ServiceOutcome o) { outcome = o; });

    EXPECT_EQ(pasteboard.types(), std::vector { plain });
    EXPECT_EQ(pasteboard.stringForType(plain), u"  The Wind in the Willows\n");
    EXPECT_EQ(history.savedText(), u"earlier clipboard");
    EXPECT_TRUE(monitor.hasUsableText());
    EXPECT_EQ(keystrokes.requested(), 1);
    EXPECT_FALSE(outcome) << "carried out only once the paste keystroke is out";
    keystrokes.answerPending(true);
    EXPECT_EQ(outcome, ServiceOutcome::carriedOut);
}

TEST_F(SelectionServicesProviderTest, EachEntryPointUsesItsKindAndTheTermsOfTheMoment)
{
    selection.setSelectedText(u"ship the gizmo now");
    struct Case {
        void (SelectionServicesProvider::*entry)(SelectionServicesProvider::Done);
        std::u16string_view expected;
    };
    Case const cases[] = {
        { &SelectionServicesProvider::transformSmartCase, u"Ship the gizmo now" },
        { &SelectionServicesProvider::transformTitleCase, u"Ship the Gizmo Now" },
        { &SelectionServicesProvider::transformUppercase, u"SHIP THE GIZMO NOW" },
        { &SelectionServicesProvider::transformLowercase, u"ship the gizmo now" },
        { &SelectionServicesProvider::transformCapitalizeWords, u"Ship The Gizmo Now" },
    };
    for (auto const& c : cases) {
        (provider.*c.entry)({});
        EXPECT_EQ(pasteboard.stringForType(plain), c.expected);
        keystrokes.answerPending(true);
    }
    terms.addTerm(u"GizMo");
    provider.transformUppercase({});
    EXPECT_EQ(pasteboard.stringForType(plain), u"SHIP THE GizMo NOW");
}

TEST_F(SelectionServicesProviderTest, APasteThatCouldNotBePostedPutsTheUsersClipboardBack)
{
    history.save(u"older");
    selection.setSelectedText(u"hello");
    std::optional<ServiceOutcome> outcome;
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    keystrokes.answerPending(false);
    EXPECT_EQ(outcome, ServiceOutcome::declined);
    EXPECT_EQ(pasteboard.stringForType(plain), u"earlier clipboard");
    EXPECT_EQ(history.savedText(), u"older");

    // Without a plain text to put back the transformed text stays, and says so.
    pasteboard.setContents({ { "public.png", "image" } });
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    keystrokes.answerPending(false);
    EXPECT_EQ(outcome, ServiceOutcome::notPasted);
    EXPECT_EQ(pasteboard.stringForType(plain), u"HELLO");
    EXPECT_FALSE(history.canRestore()) << "Restore must not bring back a text from before the image";
}

TEST_F(SelectionServicesProviderTest, ASecondRequestWhileThePasteWaitsIsDeclinedAndRestoreKeepsTheUsersText)
{
    selection.setSelectedText(u"hello world");
    std::vector<ServiceOutcome> outcomes;
    provider.transformUppercase([&](ServiceOutcome o) { outcomes.push_back(o); });
    provider.transformTitleCase([&](ServiceOutcome o) { outcomes.push_back(o); });
    EXPECT_EQ(outcomes, std::vector { ServiceOutcome::declined });
    EXPECT_EQ(keystrokes.requested(), 1);
    keystrokes.answerPending(true);
    EXPECT_EQ(outcomes, (std::vector { ServiceOutcome::declined, ServiceOutcome::carriedOut }));
    EXPECT_EQ(pasteboard.stringForType(plain), u"HELLO WORLD");
    EXPECT_EQ(history.savedText(), u"earlier clipboard");

    // Once the first has finished, the next one runs.
    provider.transformTitleCase([&](ServiceOutcome o) { outcomes.push_back(o); });
    keystrokes.answerPending(true);
    EXPECT_EQ(outcomes.back(), ServiceOutcome::carriedOut);
}

TEST_F(
    SelectionServicesProviderTest, AfterAnotherOwnerTookTheClipboardWithoutTextRestoreBringsBackNothingOlder)
{
    selection.setSelectedText(u"hello");
    provider.transformUppercase({});
    keystrokes.answerPending(true);
    ASSERT_EQ(history.savedText(), u"earlier clipboard");
    pasteboard.setContents({ { "public.png", "image" } });
    provider.transformTitleCase({});
    keystrokes.answerPending(true);
    EXPECT_FALSE(history.canRestore());
}

} // namespace
} // namespace wordloom
