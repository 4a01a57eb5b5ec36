// SPDX-License-Identifier: MIT
#include "palette/ui/SelectionServicesProvider.h"

#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardManager.h"
#include "clipboard/ui/ClipboardMonitor.h"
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

// Members are built in declaration order, and the later ones hold references to the earlier ones,
// so `provider` has to stay last. The constructor body runs after all of them, so the seed text
// reaches a pasteboard that everything is already attached to.
class SelectionServicesProviderTest : public ::testing::Test {
protected:
    SelectionServicesProviderTest() { pasteboard.setContents({ { plain, "earlier clipboard" } }); }

    // Returns the outcome known when performService returns. The callback refers to a local
    // variable, so this suits only requests answered at once, such as declined ones; tests with a
    // pending keystroke keep `outcome` themselves.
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
    ProtectedTermsStore terms { defaults };
    SelectionServicesProvider provider { terms,
        { selection, clipboard, history, monitor, settings, keystrokes } };
};

TEST_F(SelectionServicesProviderTest, DeclinesWithoutTextOrWithBlankTextAndChangesNothing)
{
    // No selection, an empty one and one of nothing but white space all have to be declined.
    for (auto const& selected :
        std::vector<std::optional<std::u16string>> { std::nullopt, u"", u"  \n\t " }) {
        selection.setSelectedText(selected);
        // Comparing the count as well as the text also catches a write that puts the same text
        // back.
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
    // The two leading spaces and the final newline survive, so pasting over the selection keeps
    // the surrounding layout, while "in" and "the" stay lowercase inside the title.
    EXPECT_EQ(pasteboard.stringForType(plain), u"  The Wind in the Willows\n");
    // Finding the seed text here, not the result, shows that saving came before writing.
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
        // Default arguments do not apply through a member pointer, so the loop below passes an
        // empty Done explicitly.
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
    // The selection stays the same throughout, so each case starts from the original words and not
    // from the previous result. No keystroke needs answering, as the clipboard is written before
    // it is posted.
    for (auto const& c : cases) {
        (provider.*c.entry)({});
        EXPECT_EQ(pasteboard.stringForType(plain), c.expected);
    }
    // Added after the provider was built and used, so the next request passes only if the terms
    // are read anew. The selected "gizmo" matches regardless of case and comes out in the term's
    // own spelling, "GizMo", amid the uppercase words.
    terms.addTerm(u"GizMo");
    provider.transformUppercase({});
    EXPECT_EQ(pasteboard.stringForType(plain), u"SHIP THE GizMo NOW");
}

TEST_F(SelectionServicesProviderTest, AKeystrokeThatCouldNotBePostedIsNotReportedAsCarriedOut)
{
    selection.setSelectedText(u"hello");
    std::optional<ServiceOutcome> outcome;
    provider.transformUppercase([&](ServiceOutcome o) { outcome = o; });
    keystrokes.answerPending(false);
    EXPECT_EQ(outcome, ServiceOutcome::declined);
}

} // namespace
} // namespace wordloom
