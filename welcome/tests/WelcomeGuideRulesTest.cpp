// SPDX-License-Identifier: MIT
#include "welcome/WelcomeGuideRules.h"

#include <gtest/gtest.h>

#include <array>

namespace wordloom {
namespace {

// Checks the welcome guide's rules by calling them with fixed inputs and comparing whole results,
// with no window or desktop needed. The window and motion tests run through tables of cases, and
// the others state their expectations one by one. Many inputs sit on or just past a limit: 568 ×
// 528 less the margin of 48 is exactly the largest window, and 460 × 360 falls just below the
// smallest.
TEST(WelcomeGuideRules, WindowSizeFollowsTheScreenWithinItsBounds)
{
    struct Case {
        std::optional<WelcomeWindowSize> screen;
        WelcomeWindowSize window;
    };
    for (auto const& [screen, window] : std::array<Case, 6> { {
             { WelcomeWindowSize { 900, 600 }, { 520, 480 } },
             { WelcomeWindowSize { 460, 360 }, { 420, 320 } },
             { WelcomeWindowSize { 300, 200 }, { 420, 320 } },
             { WelcomeWindowSize { 500, 450 }, { 452, 402 } },
             { WelcomeWindowSize { 568, 528 }, { 520, 480 } },
             { std::nullopt, { 520, 480 } },
         } }) {
        EXPECT_EQ(welcomeWindowSize(screen), window) << (screen ? screen->width : -1);
    }
}

TEST(WelcomeGuideRules, FooterOnEachPage)
{
    // The values stand in the struct's member order: title, whether the primary button is the
    // default, settings, back.
    EXPECT_EQ(welcomeFooterValues(0), (WelcomeFooterValues { u"Continue", true, false, false }));
    EXPECT_EQ(welcomeFooterValues(1), (WelcomeFooterValues { u"Continue", false, false, true }));
    EXPECT_EQ(welcomeFooterValues(2), (WelcomeFooterValues { u"Continue", true, false, true }));
    EXPECT_EQ(welcomeFooterValues(3), (WelcomeFooterValues { u"Start Using Wordloom", true, true, true }));
    EXPECT_EQ(welcomeStepLabel(1), u"Step 2 of 4");
    // Page 7 is clamped to index 3 before one is added for display, hence step 4.
    EXPECT_EQ(welcomeStepLabel(7), u"Step 4 of 4");
    EXPECT_EQ(clampedWelcomePage(-1), 0);
}

TEST(WelcomeGuideRules, PaletteTextsNameTheShortcutOrSayItIsUnavailable)
{
    KeyboardShortcutChord const palette { 17, 0x1900 };
    // Both calls take the same chord, so the differences in the texts come from the registration
    // flag alone.
    auto registered = welcomePaletteTexts(palette, false);
    EXPECT_EQ(registered.heading, u"Ctrl+Alt+Super+T");
    EXPECT_EQ(registered.message,
        u"Opens the floating palette near your pointer so you can format clipboard text.");
    EXPECT_EQ(registered.readyMessage,
        u"Press Ctrl+Alt+Super+T to format clipboard text. To change a selection in place, use "
        u"an in-place transform.");

    auto failed = welcomePaletteTexts(palette, true);
    EXPECT_EQ(failed.heading, u"Palette shortcut unavailable");
    EXPECT_EQ(failed.message,
        u"The floating palette shortcut could not be registered. Open it from the Wordloom menu, or choose "
        u"another shortcut in Settings.");
    EXPECT_EQ(failed.readyMessage,
        u"Open the floating palette from the Wordloom menu to format clipboard text. To change a selection "
        u"in place, use an in-place transform.");
}

TEST(WelcomeGuideRules, KindButtonsShareOneRowOnlyWhenAllFit)
{
    std::array const widths { 90, 80, 100, 80, 120 }; // 494 with the four gaps of 6
    EXPECT_EQ(kindButtonRows(widths, 6, 600), (std::vector<std::size_t> { 5 }));
    // The widths add up to 470 and the gaps to 24, so 494 fits exactly; one less in the next check
    // forces the split.
    EXPECT_EQ(kindButtonRows(widths, 6, 494), (std::vector<std::size_t> { 5 }));
    EXPECT_EQ(kindButtonRows(widths, 6, 493), (std::vector<std::size_t> { 3, 2 }));
    // The first three buttons need 282 with their gaps, far more than 100, yet the split stays at
    // three and two: rows are not broken further to fit.
    EXPECT_EQ(kindButtonRows(widths, 6, 100), (std::vector<std::size_t> { 3, 2 }));
}

TEST(WelcomeGuideRules, ReducedMotion)
{
    struct Case {
        DesktopMotionSettings settings;
        bool reduce;
    };
    // The "0" case sets both desktop values to ones that would ask for reduced motion, which shows
    // that the variable wins. In the "yes" case the variable decides nothing, so GNOME's "false"
    // does. The line feeds after "true" and "false" check that values are trimmed before they are
    // compared.
    for (auto const& [settings, reduce] : std::array<Case, 9> { {
             { {}, false },
             { { "1", {}, {} }, true },
             { { "0", "false", "0" }, false },
             { { "yes", "false", {} }, true },
             { { {}, "true\n", {} }, false },
             { { {}, "false\n", {} }, true },
             { { {}, {}, "0" }, true },
             { { {}, {}, "0.5" }, false },
             { { {}, {}, "fast" }, false },
         } }) {
        // The settings are printed on failure because the cases carry no names; "-" stands for a
        // setting that is absent.
        EXPECT_EQ(reduceMotionRequested(settings), reduce)
            << settings.reduceMotionVariable.value_or("-") << " "
            << settings.gnomeEnableAnimations.value_or("-") << " "
            << settings.kdeAnimationDurationFactor.value_or("-");
    }
}

} // namespace
} // namespace wordloom
