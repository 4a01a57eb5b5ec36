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

#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace wordloom {
namespace {

std::string const plain(PasteboardType::string);

class SelectionServicesProviderTest : public ::testing::Test {
protected:
    SelectionServicesProviderTest()
    {
        // The user's own text, which Restore must bring back after a transform and which a
        // declined request must leave in place.
        pasteboard.setContents({ { plain, "earlier clipboard" } });
        // The focused application cuts its selection onto the clipboard.
        keystrokes.onCut = [this] {
            // Copies the selection as UTF-8 when there is one and the application is set to cut.
            // Otherwise the clipboard stays untouched, which is how the provider sees an
            // application that ignores the cut key.
            if (auto text = selection.selectedText(); text && applicationCuts)
                pasteboard.setContents({ { plain, QString::fromStdU16String(*text).toStdString() } });
        };
    }

    // For requests answered before performService returns, such as immediate declines. The
    // callback writes to a local variable, so a request that stays pending must not be started
    // through here.
    std::optional<ServiceOutcome> perform(TextTransformKind kind)
    {
        std::optional<ServiceOutcome> outcome;
        provider.performService(kind, [&](ServiceOutcome o) { outcome = o; });
        return outcome;
    }

    // The order of these members matters: later ones are built from earlier ones and are destroyed
    // before them, with the provider relying on the terms, selection, rewrite and keystrokes above
    // it.
    MemoryUserDefaults defaults;
    MemoryPasteboard pasteboard;
    MemoryFocusedSelection selection;
    MemoryKeystrokePoster keystrokes;
    ClipboardManager clipboard { pasteboard };
    ClipboardHistory history { pasteboard };
    AppSettings settings { defaults };
    ClipboardMonitor monitor { pasteboard, clipboard, settings };
    QtRewriteRunner runner { monitor };
    // The options are fetched through a function rather than copied once, so the rewrite can see
    // settings changed after construction.
    ClipboardRewrite rewrite { clipboard, history, runner, [this] { return settings.protectionOptions(); } };
    ProtectedTermsStore terms { defaults };
    SelectionServicesProvider provider { terms, { selection, rewrite, keystrokes } };
    // Set to false to imitate an application that does nothing on the cut key.
    bool applicationCuts { true };
};

TEST_F(SelectionServicesProviderTest, DeclinesWithoutTextOrWithBlankTextAndChangesNothing)
{
    // No selection, an empty one, and one of whitespace alone are treated alike.
    for (auto const& selected :
        std::vector<std::optional<std::u16string>> { std::nullopt, u"", u"  \n\t " }) {
        selection.setSelectedText(selected);
        // The change count also reveals a write that puts the same text back, which comparing the
        // text would miss.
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
    // The two leading spaces and the final newline survive, so the paste replaces exactly what was
    // cut.
    EXPECT_EQ(pasteboard.stringForType(plain), u"  The Wind in the Willows\n");
    EXPECT_EQ(history.savedText(), u"earlier clipboard");
    EXPECT_TRUE(monitor.hasUsableText());
    EXPECT_EQ(keystrokes.cuts(), 1);
    EXPECT_EQ(keystrokes.requested(), 1);
    EXPECT_FALSE(outcome) << "carried out only once the paste keystroke is out";
    // Plays the part of the keystroke having been sent; until then the request stays pending.
    keystrokes.answerPending(true);
    EXPECT_EQ(outcome, ServiceOutcome::carriedOut);
}

TEST_F(SelectionServicesProviderTest, EachEntryPointUsesItsKindAndTheTermsOfTheMoment)
{
    selection.setSelectedText(u"ship the gizmo now");
    // Pairs a member function with its result, so that an entry point wired to the wrong kind
    // shows up as a wrong text.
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
        // The result is already on the clipboard before the paste is answered, since the paste has
        // to find it there.
        EXPECT_EQ(pasteboard.stringForType(plain), c.expected);
        // Finishes the request; without it the next entry point would be declined as a second
        // request.
        keystrokes.answerPending(true);
    }
    // Added after the provider was built. The same uppercase transform that gave GIZMO above now
    // keeps the spelling GizMo, although the selection has "gizmo".
    terms.addTerm(u"GizMo");
    provider.transformUppercase({});
    EXPECT_EQ(pasteboard.stringForType(plain), u"SHIP THE GizMo NOW");
}

// The selection is already out of the application when the paste fails: the clipboard then
// holds it, so that a paste puts it back, and Restore has the user's clipboard.
TEST_F(SelectionServicesProviderTest, APasteThatCouldNotBePostedLeavesTheCutSelectionOnTheClipboard)
{
    selection.setSelectedText(u"hello");
    std::optional<ServiceOutcome> outcome;
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    keystrokes.answerPending(false);
    EXPECT_EQ(outcome, ServiceOutcome::notPasted);
    // The original "hello", not the transformed "HELLO".
    EXPECT_EQ(pasteboard.stringForType(plain), u"hello");
    EXPECT_EQ(history.savedText(), u"earlier clipboard");
    EXPECT_FALSE(provider.explanation().empty());
}

// Nothing proves a paste replaced the selection (some toolkits insert beside it), so the
// application must first cut it; one that does not is left as it was, and so is the clipboard.
TEST_F(SelectionServicesProviderTest, AnApplicationThatDoesNotCutIsDeclinedAndTheClipboardKept)
{
    selection.setSelectedText(u"read only");
    applicationCuts = false;
    std::optional<ServiceOutcome> outcome;
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    // The provider waits a while for the cut to show on the clipboard before giving up, so this
    // outcome comes later and the event loop has to run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(outcome, ServiceOutcome::declined);
    EXPECT_EQ(keystrokes.requested(), 0) << "no paste without a cut";
    EXPECT_EQ(pasteboard.stringForType(plain), u"earlier clipboard");
    // A declined request must not leave a saved text behind, or Restore would offer something the
    // user never lost.
    EXPECT_FALSE(history.canRestore());
    EXPECT_FALSE(provider.isBusy());

    // One that copies instead of cutting gets the user's clipboard back.
    keystrokes.onCut = [this] { pasteboard.setContents({ { plain, "something else" } }); };
    // Cleared first, or the wait below would end at once on the outcome of the previous request.
    outcome.reset();
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(outcome, ServiceOutcome::declined);
    EXPECT_EQ(pasteboard.stringForType(plain), u"earlier clipboard");
    EXPECT_EQ(keystrokes.requested(), 0);

    // So does one that copies its selection and keeps it selected, as a read-only field does.
    keystrokes.onCut = [this] { pasteboard.setContents({ { plain, "read only" } }); };
    // The clipboard now holds the same text a real cut would leave, so the text alone cannot tell
    // the two apart; the selection still being there does.
    selection.setKeepsSelection(true);
    outcome.reset();
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
    EXPECT_EQ(outcome, ServiceOutcome::declined);
    EXPECT_EQ(pasteboard.stringForType(plain), u"earlier clipboard");
    EXPECT_EQ(keystrokes.requested(), 0);
}

TEST_F(SelectionServicesProviderTest, ATerminalInFrontGetsNoKeystrokes)
{
    selection.setSelectedText(u"ls -l");
    selection.setFocusOnATerminal(true);
    EXPECT_EQ(perform(TextTransformKind::uppercase), ServiceOutcome::declined);
    // Not even the cut is sent, unlike the read-only case, where the provider finds out by trying.
    EXPECT_EQ(keystrokes.cuts(), 0);
    EXPECT_EQ(keystrokes.requested(), 0);
    EXPECT_EQ(pasteboard.stringForType(plain), u"earlier clipboard");
    EXPECT_NE(provider.explanation().find("terminal"), std::string::npos);
}

TEST_F(SelectionServicesProviderTest, ASecondRequestWhileThePasteWaitsIsDeclinedAndRestoreKeepsTheUsersText)
{
    selection.setSelectedText(u"hello world");
    std::vector<ServiceOutcome> outcomes;
    provider.transformUppercase([&](ServiceOutcome o) { outcomes.push_back(o); });
    provider.transformTitleCase([&](ServiceOutcome o) { outcomes.push_back(o); });
    // The second request is answered at once, ahead of the first, which is still waiting for its
    // paste.
    EXPECT_EQ(outcomes, std::vector { ServiceOutcome::declined });
    EXPECT_EQ(keystrokes.requested(), 1);
    keystrokes.answerPending(true);
    EXPECT_EQ(outcomes, (std::vector { ServiceOutcome::declined, ServiceOutcome::carriedOut }));
    EXPECT_EQ(pasteboard.stringForType(plain), u"HELLO WORLD");
    // Had the second request run, the saved text would have become the first one's result, "HELLO
    // WORLD".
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
    // Makes sure there is an older text to lose; otherwise the last check would pass without
    // proving anything.
    ASSERT_EQ(history.savedText(), u"earlier clipboard");
    // Another program's image replaces the result and offers no text that could be saved.
    pasteboard.setContents({ { "public.png", "image" } });
    provider.transformTitleCase({});
    keystrokes.answerPending(true);
    // The second request found nothing to save and must also drop "earlier clipboard", which is
    // older than the image it replaced.
    EXPECT_FALSE(history.canRestore());
}

} // namespace
} // namespace wordloom
