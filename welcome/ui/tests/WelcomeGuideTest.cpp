// SPDX-License-Identifier: MIT
// The guide's window on a real desktop: keys and clicks come from xdotool, as a user's would.
#include "welcome/ui/WelcomeGuide.h"

#include "platform/memory/MemoryUserDefaults.h"
#include "settings/AppSettings.h"
#include "settings/ProtectedTermsStore.h"
#include "testsupport/X11TestSupport.h"
#include "welcome/ui/OnboardingView.h"
#include "welcome/ui/WelcomeWidgets.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// Failures show the text, not its bytes.
void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace wordloom {
namespace {

using testing::xdotool;
using welcome::OnboardingView;

// The key goes to whichever window has the keyboard, so the guide must be active first. The wait
// runs the event loop, so the key is handled before the caller checks anything. A failed ASSERT
// leaves only this helper; the test itself goes on.
void pressKey(QString const& key)
{
    ASSERT_TRUE(xdotool({ "key", key }));
    QTest::qWait(150);
}

// Takes screen coordinates, so it reaches the window manager's title bar as well as widgets. Move
// and click go in one xdotool call, followed by time for the guide to react.
void clickAt(QPoint global)
{
    ASSERT_TRUE(
        xdotool({ "mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1" }));
    QTest::qWait(200);
}

void click(QWidget* widget)
{
    // Lets a layout that just changed put the widget where the user sees it.
    QTest::qWait(50);
    // The null check comes first because buttonTitled may return null. The centre of a hidden
    // widget would hit whatever lies there.
    ASSERT_TRUE(widget && widget->isVisible());
    clickAt(widget->mapToGlobal(widget->rect().center()));
}

// Searches all descendants for the exact text. When nothing matches it records the failure and
// returns null, which click then rejects without a crash.
QPushButton* buttonTitled(QWidget* page, QString const& title)
{
    for (auto* button : page->findChildren<QPushButton*>()) {
        if (button->text() == title)
            return button;
    }
    ADD_FAILURE() << "no button " << title.toStdString();
    return nullptr;
}

// Asks Qt's accessibility layer, so tests see the name a screen reader gets and not just the
// property set on the widget.
QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Holds in-memory defaults, with the settings and the terms store on top of them, and a guide
// whose services only record their calls. The guide is made on first use, so a test can prepare
// defaults or the environment beforehand. Tests enter through openGuide when they need keyboard
// focus and through guide() otherwise.
class WelcomeGuideTest : public ::testing::Test {
protected:
    // Page changes are immediate unless a test sets the variable back to 0 before it opens the
    // guide.
    void SetUp() override { qputenv("WORDLOOM_REDUCE_MOTION", "1"); }
    void TearDown() override
    {
        // The guide goes first, since it works on the settings and defaults and its services
        // capture this fixture.
        m_guide.reset();
        // A finished or closed guide's window leaves through deleteLater and still watches
        // this test's settings: it must be gone before they are.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    WelcomeGuide& guide()
    {
        if (!m_guide) {
            // Each service writes to a member of the fixture, so a test can check what was copied,
            // which store the settings were opened with and how often help was shown.
            m_guide = std::make_unique<WelcomeGuide>(m_settings, m_defaults,
                WelcomeGuideServices {
                    .copyPlainText = [this](std::u16string_view text) { m_copies.emplace_back(text); },
                    .presentSettings
                    = [this](ProtectedTermsStore& store) { m_settingsOpenedWith.push_back(&store); },
                    .showServicesHelp = [this] { ++m_servicesHelpShown; },
                });
        }
        return *m_guide;
    }
    // Shows the guide as at start and waits until it has the keyboard.
    OnboardingView& openGuide()
    {
        // Shows nothing once onboarding is completed, so openGuide only suits a guide that is not
        // finished yet.
        guide().showWelcomeGuideIfNeeded(m_store);
        auto* window = guide().window();
        EXPECT_TRUE(window);
        // xdotool types into the active window; keys sent earlier could be lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
        QTest::qWait(100);
        // The reference is good only while this window lives. After closing or finishing, fetch
        // the view again.
        return *guide().view();
    }

    // Must stay above the settings and the store: members are built in this order and destroyed in
    // reverse, and both are constructed on these defaults.
    MemoryUserDefaults m_defaults;
    AppSettings m_settings { m_defaults };
    ProtectedTermsStore m_store { m_defaults };
    std::unique_ptr<WelcomeGuide> m_guide;
    std::vector<std::u16string> m_copies;
    std::vector<ProtectedTermsStore*> m_settingsOpenedWith;
    int m_servicesHelpShown { 0 };
};

TEST_F(WelcomeGuideTest, FirstStartShowsOneCentredFixedWindowUntilFinished)
{
    auto& view = openGuide();
    auto* window = guide().window();
    EXPECT_EQ(window->windowTitle(), "Welcome to Wordloom");
    EXPECT_EQ(window->size(), QSize(520, 480));
    // Equal limits mean the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Centred as a whole, title bar included, to within the frame the window manager adds.
    auto const available = window->screen()->availableGeometry();
    auto const offset = window->frameGeometry().center() - available.center();
    // Title bar and borders together. A frame 508 high around a client area of 480 allows an
    // offset of 28 in each direction.
    auto const frameExtra = window->frameGeometry().height() - window->height();
    EXPECT_LE(std::abs(offset.x()), frameExtra);
    EXPECT_LE(std::abs(offset.y()), frameExtra);
    EXPECT_EQ(guide().rememberedStore(), &m_store);
    EXPECT_EQ(view.page(), 0);

    // Asking again brings the same window forward, keeping its page.
    view.goToPage(2);
    // A null store is fine here: the guide is already open and only comes forward.
    guide().showWelcomeGuide(nullptr);
    EXPECT_EQ(guide().window(), window);
    EXPECT_EQ(guide().view()->page(), 2);

    guide().finishWelcomeGuide();
    EXPECT_FALSE(guide().window());
    EXPECT_TRUE(m_settings.onboardingCompleted());
    // Checks the stored key as well as the setting, since the key is what a later start finds.
    EXPECT_TRUE(m_defaults.boolForKey("onboardingCompletedV11"));

    // A later start does not show it again; Settings still can.
    guide().showWelcomeGuideIfNeeded(m_store);
    EXPECT_FALSE(guide().window());
    guide().showWelcomeGuide(&m_store);
    EXPECT_TRUE(guide().window());
}

// Run on screens of chosen sizes by the tests that start their own X server (see CMakeLists).
TEST_F(WelcomeGuideTest, WindowSizeFollowsThisScreen)
{
    auto const expected = qEnvironmentVariable("WORDLOOM_EXPECTED_GUIDE_SIZE");
    // An ordinary run does not set the variable and skips. The expected value has the form
    // "520x480".
    if (expected.isEmpty())
        GTEST_SKIP() << "needs a screen of a chosen size";
    guide().showWelcomeGuideIfNeeded(m_store);
    ASSERT_TRUE(guide().window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(guide().window()));
    auto const size = guide().window()->size();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), expected);
    EXPECT_EQ(guide().window()->minimumSize(), guide().window()->maximumSize());
}

TEST_F(WelcomeGuideTest, TheTitleBarCloseButtonDoesNotFinishAndANewWindowStartsAfresh)
{
    auto& view = openGuide();
    view.goToPage(1);
    // Both the page and the sample are changed, so the end of the test can tell a fresh view from
    // a kept one.
    view.setSample("changed");
    auto const frame = guide().window()->frameGeometry();
    auto const client = guide().window()->geometry();
    // The click point is worked out from the title bar's height, so there must be one. With the
    // frame's right edge at 600, its top at 100 and the client top at 124, the click lands at
    // (588, 112).
    ASSERT_GT(client.top(), frame.top()) << "the window manager gave the window no title bar";
    // The close button is the last one at the right end of the title bar.
    clickAt(
        { frame.right() - (client.top() - frame.top()) / 2, frame.top() + (client.top() - frame.top()) / 2 });
    // The window manager's close request arrives through the event loop, so the test has to wait
    // for it. From here on the first view must not be used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guide().window() == nullptr; }, 3000));
    EXPECT_FALSE(m_settings.onboardingCompleted());

    // Opens again only because closing did not mark onboarding as completed.
    auto& reopened = openGuide();
    EXPECT_EQ(reopened.page(), 0);
    EXPECT_EQ(reopened.sample(), "welcome to acme llc and the mac app store");
}

TEST_F(WelcomeGuideTest, ReturnPressesThePrimaryButtonExceptOnTheSamplePage)
{
    auto& view = openGuide();
    EXPECT_FALSE(view.backButton()->isVisible());
    pressKey("Return");
    EXPECT_EQ(view.page(), 1);
    EXPECT_TRUE(view.backButton()->isVisible());

    // In the sample field Return types a line break; elsewhere on the page it does nothing.
    view.sampleField()->setFocus();
    // Moves the cursor behind the last character, so that the line break lands at the end of the
    // sample.
    pressKey("End");
    pressKey("Return");
    EXPECT_EQ(view.page(), 1);
    EXPECT_EQ(view.sample(), "welcome to acme llc and the mac app store\n");
    // Focus leaves the text field here, to show that Return does not turn the page from a button
    // either.
    view.kindButtons()->buttons()[1]->setFocus();
    pressKey("Return");
    EXPECT_EQ(view.page(), 1);

    // On this page the primary button has to be clicked, as Return does not press it.
    click(view.primaryButton());
    EXPECT_EQ(view.page(), 2);
    pressKey("Return");
    EXPECT_EQ(view.page(), 3);
    EXPECT_EQ(view.primaryButton()->text(), "Start Using Wordloom");
    EXPECT_TRUE(view.openSettingsButton()->isVisible());
    click(view.backButton());
    EXPECT_EQ(view.page(), 2);
    EXPECT_FALSE(view.openSettingsButton()->isVisible());
    // The first Return goes from page 2 to 3, the second presses the last page's button and
    // finishes the guide. The view is not touched after that.
    pressKey("Return");
    pressKey("Return");
    EXPECT_FALSE(guide().window());
    EXPECT_TRUE(m_settings.onboardingCompleted());
}

TEST_F(WelcomeGuideTest, OpenSettingsFinishesAndEditProtectedTermsLeavesTheGuideOpen)
{
    auto& view = openGuide();
    view.goToPage(1);
    click(buttonTitled(view.pageWidget(1), "Edit Protected Terms"));
    // Compares the pointer: the settings must open on the very store the guide was shown with, not
    // on a copy.
    EXPECT_EQ(m_settingsOpenedWith, (std::vector<ProtectedTermsStore*> { &m_store }));
    EXPECT_TRUE(guide().window());
    EXPECT_FALSE(m_settings.onboardingCompleted());

    view.goToPage(3);
    click(view.openSettingsButton());
    // The earlier Edit Protected Terms click made the first entry, so this one is the second.
    EXPECT_EQ(m_settingsOpenedWith.size(), 2u);
    EXPECT_EQ(m_settingsOpenedWith.back(), &m_store);
    EXPECT_FALSE(guide().window());
    EXPECT_TRUE(m_settings.onboardingCompleted());
}

TEST_F(WelcomeGuideTest, WithoutAStoreTheGuideMakesOneOnTheStandardDefaults)
{
    // Written before the guide exists, so that the store it makes finds these terms in the
    // defaults.
    m_defaults.setObject(std::vector<std::string> { "Wordloom", "LLC" }, "protectedTerms");
    guide().showWelcomeGuide(nullptr);
    ASSERT_TRUE(guide().rememberedStore());
    EXPECT_NE(guide().rememberedStore(), &m_store);
    auto& view = *guide().view();
    view.setSample("try wordloom llc");
    // "wordloom" and "llc" take their spelling from the stored terms.
    EXPECT_EQ(view.result(), "Try Wordloom LLC");
}

TEST_F(WelcomeGuideTest, TheSampleFollowsTheTermsTheKindAndTheOptions)
{
    auto& view = openGuide();
    view.goToPage(1);
    // With the initial terms LLC and App Store get their spelling, while "acme" and "mac" stay
    // lowercase in Smart Case.
    EXPECT_EQ(view.result(), "Welcome to acme LLC and the mac App Store");
    // Nothing asks the view to refresh: the result has to follow the store by itself, before the
    // next line.
    m_store.addTerm(u"Acme");
    EXPECT_EQ(view.result(), "Welcome to Acme LLC and the mac App Store");
    click(view.kindButtons()->buttons()[1]);
    EXPECT_EQ(view.selectedKind(), TextTransformKind::titleCase);
    EXPECT_TRUE(view.kindButtons()->buttons()[1]->isSelected());
    EXPECT_FALSE(view.kindButtons()->buttons()[0]->isSelected());
    // Title Case raises "mac" but leaves "to", "and" and "the" small.
    EXPECT_EQ(view.result(), "Welcome to Acme LLC and the Mac App Store");

    // The options are read at every change, as the palette illustration shows.
    auto* paletteResult = view.pageWidget(2)->findChildren<welcome::SelectableText*>().at(1);
    // Index 1 is the result, as the illustration creates its source text first.
    EXPECT_EQ(paletteResult->text(), "Welcome to Acme LLC");
    m_settings.setCorrectAllUppercaseProse(false);
    // With the option off "TO" comes out in capitals, while the terms still shape Acme and LLC.
    EXPECT_EQ(paletteResult->text(), "Welcome TO Acme LLC");

    auto* accessibleKind = QAccessible::queryAccessibleInterface(view.kindButtons()->buttons()[1]);
    EXPECT_TRUE(accessibleKind->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(view.kindButtons()->buttons()[2])->state().selected);
}

TEST_F(WelcomeGuideTest, CopiedStaysUntilOneAndAHalfSecondsAfterTheLastCopy)
{
    auto& view = openGuide();
    view.goToPage(1);
    click(view.copyButton());
    // The copy holds the transformed result, not the typed sample.
    EXPECT_EQ(m_copies, (std::vector<std::u16string> { u"Welcome to acme LLC and the mac App Store" }));
    EXPECT_EQ(view.copyButton()->text(), "Copied");
    EXPECT_EQ(accessibleName(view.copyButton()), "Copied");
    // Long enough that the first copy's 1.5 seconds run out before the next check, yet short
    // enough that "Copied" still shows at the second click.
    QTest::qWait(1000);
    click(view.copyButton());
    QTest::qWait(800);
    // 1.8 s after the first copy, 0.8 s after the second.
    EXPECT_EQ(view.copyButton()->text(), "Copied");
    // About 0.7 seconds remain of the second copy's time, well within this limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.copyButton()->text() == "Copy Result"; }, 1500));
    EXPECT_EQ(m_copies.size(), 2u);
    // The token has gone up once per copy.
    EXPECT_EQ(view.copyToken(), 2);
}

TEST_F(WelcomeGuideTest, AnotherKindEndsCopiedAndABlankSampleCannotBeCopied)
{
    auto& view = openGuide();
    view.goToPage(1);
    click(view.copyButton());
    EXPECT_EQ(view.copyButton()->text(), "Copied");
    click(view.kindButtons()->buttons()[2]);
    // The label returns at once, without waiting for the 1.5 seconds.
    EXPECT_EQ(view.copyButton()->text(), "Copy Result");
    // UPPERCASE leaves the protected "App Store" in its own spelling.
    EXPECT_EQ(view.result(), "WELCOME TO ACME LLC AND THE MAC App Store");

    auto* resultBox = view.pageWidget(1)->findChildren<welcome::SelectableText*>().at(0);
    // Measured with text in the box, to compare with the blank cases below.
    auto const height = resultBox->height();
    // Empty and spaces only both count as blank. The box must keep its height for either, so the
    // page does not jump.
    for (auto const* blank : { "", "   " }) {
        view.setSample(blank);
        QTest::qWait(50);
        EXPECT_FALSE(view.copyButton()->isEnabled()) << blank;
        EXPECT_EQ(resultBox->height(), height) << blank;
    }
    view.setSample("x");
    EXPECT_TRUE(view.copyButton()->isEnabled());

    click(buttonTitled(view.pageWidget(1), "Reset Sample"));
    EXPECT_EQ(view.sample(), "welcome to acme llc and the mac app store");
    // Reset undoes the choice of UPPERCASE as well as the text.
    EXPECT_EQ(view.selectedKind(), TextTransformKind::smartCase);
}

TEST_F(WelcomeGuideTest, PaletteTextsFollowTheRegistrationFlagWhileOpen)
{
    auto& view = openGuide();
    // Both lambdas look the widgets up on each call, so they read the current text even if a
    // widget was replaced in between.
    auto headingOfPage2
        = [&] { return view.pageWidget(2)->findChildren<welcome::HeadingLabel*>().at(1)->text(); };
    auto paletteRow = [&] {
        return accessibleName(view.pageWidget(3)->findChildren<welcome::WelcomeFeatureRow*>().at(0));
    };
    EXPECT_EQ(headingOfPage2(), QString::fromUtf8("Ctrl+Alt+Super+T"));
    // The row's accessible name joins title and message, so one comparison covers both.
    EXPECT_EQ(paletteRow(),
        QString::fromUtf8("Floating Palette, Press Ctrl+Alt+Super+T to format clipboard text. To change a "
                          "selection in place, use an in-place transform."));
    // Set while the guide is open; both pages must change without being reopened.
    m_settings.setRegistrationFailed(KeyboardShortcutID::palette, true);
    EXPECT_EQ(headingOfPage2(), "Palette shortcut unavailable");
    EXPECT_EQ(paletteRow(),
        QString::fromUtf8("Floating Palette, Open the floating palette from the Wordloom menu to format "
                          "clipboard text. To change a selection in place, use an in-place transform."));
}

TEST_F(WelcomeGuideTest, PagesCrossFadeUnlessMotionIsReduced)
{
    // Overrides the fixture's value and has to come before openGuide creates the guide.
    qputenv("WORDLOOM_REDUCE_MOTION", "0");
    auto& view = openGuide();
    EXPECT_FALSE(view.reduceMotion());
    view.primary();
    // The page number changes at once, while the fade is still running.
    EXPECT_EQ(view.page(), 1);
    EXPECT_TRUE(view.isAnimatingPageChange());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimatingPageChange(); }, 1000));

    qputenv("WORDLOOM_REDUCE_MOTION", "1");
    // The guide is still open, so the same view stays in use and must now report the new value.
    guide().showWelcomeGuide(nullptr);
    EXPECT_TRUE(view.reduceMotion());
    view.primary();
    EXPECT_EQ(view.page(), 2);
    // With motion reduced the page changes without any fade to wait for.
    EXPECT_FALSE(view.isAnimatingPageChange());
}

} // namespace
} // namespace wordloom
