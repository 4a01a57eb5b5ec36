// SPDX-License-Identifier: MIT
#include "palette/PalettePlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace wordloom::placement {

// Compares exact palette rectangles for pointers in the middle, at the edges and off the screens.
// A table runs the desktop version with y downwards, and a second test calls the underlying rule
// with y upwards, where screens share an edge. This printer gives failures readable numbers;
// GoogleTest finds it by argument-dependent lookup, so it must stay in the namespace of Rect and
// outside the unnamed one.
void PrintTo(Rect const& rect, std::ostream* out)
{
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

namespace {

// Desktop coordinates throughout: origin at the top left, y downwards.
Screen const withBottomPanel { { 0, 0, 1600, 1000 }, { 0, 0, 1600, 970 } };
// The frame still covers the panel's 40 pixels, so a pointer there finds this screen although it
// is outside the available area.
Screen const withTopPanel { { 0, 0, 1600, 1000 }, { 0, 40, 1600, 960 } };
// Left of and above the first screen.
Screen const upperLeft { { -1280, -1024, 1280, 1024 }, { -1280, -1024, 1280, 1024 } };

TEST(PalettePlacementTest, OpensBelowThePointerAndStaysInsideTheAvailableArea)
{
    struct Case {
        char const* name;
        std::vector<Screen> screens;
        std::optional<std::size_t> main;
        Point pointer;
        Rect expected;
    };
    std::vector<Screen> const one { withBottomPanel };
    std::vector<Screen> const two { withBottomPanel, upperLeft };
    // Below the pointer is tried first, then above, then the clamps. At y 900 the bottom would be
    // 900 + 16 + 220 = 1136, past 970, so the top becomes 900 - 16 - 220 = 664. At y 999 even the
    // place above ends at 983, so the clamp gives 970 - 8 - 220 = 742. A palette exactly on an
    // edge gets no margin, as x = 140 - 140 = 0 shows.
    Case const cases[] = {
        { "middle: centred, top 16 below the pointer", one, 0, { 800, 500 }, { 660, 516, 280, 220 } },
        { "near the right edge: pulled in to 8 from it", one, 0, { 1590, 500 }, { 1312, 516, 280, 220 } },
        { "near the left edge: pushed in to 8 from it", one, 0, { 10, 500 }, { 8, 516, 280, 220 } },
        { "exactly centred at the left edge: not moved", one, 0, { 140, 500 }, { 0, 516, 280, 220 } },
        { "near the top edge: still below", one, 0, { 800, 5 }, { 660, 21, 280, 220 } },
        { "near the bottom: above, bottom 16 above the pointer", one, 0, { 800, 900 },
            { 660, 664, 280, 220 } },
        { "in the bottom panel's strip: above the pointer", one, 0, { 800, 985 }, { 660, 749, 280, 220 } },
        { "at the very bottom: clamped 8 above the available area", one, 0, { 800, 999 },
            { 660, 742, 280, 220 } },
        { "bottom right corner: both clamps", one, 0, { 1595, 995 }, { 1312, 742, 280, 220 } },
        { "without text the panel is taller", one, 0, { 800, 900 }, { 660, 634, 280, 250 } },
        { "in a top panel's strip: clamped 8 below it", { withTopPanel }, 0, { 800, 10 },
            { 660, 48, 280, 220 } },
        { "second screen, up and left", two, 0, { -640, -512 }, { -780, -496, 280, 220 } },
        { "second screen, at its right edge", two, 0, { -5, -512 }, { -288, -496, 280, 220 } },
        { "second screen, at its bottom: above, not onto the first", two, 0, { -640, -10 },
            { -780, -246, 280, 220 } },
        { "first screen found after the second in the list", { upperLeft, withBottomPanel }, 0, { 1590, 500 },
            { 1312, 516, 280, 220 } },
        { "on no screen: the main screen's area", two, 0, { -100, 500 }, { 8, 516, 280, 220 } },
        { "on no screen and no main screen: 800 x 600 at the origin", {}, std::nullopt, { 1000, 100 },
            { 512, 116, 280, 220 } },
    };
    for (auto const& c : cases) {
        // The height comes from the expected rectangle, so a row picks the taller palette just by
        // expecting 250; the width is 280 throughout.
        double const height = c.expected.height;
        EXPECT_EQ(placePaletteOnDesktop(c.pointer, c.screens, c.main, 280, height), c.expected) << c.name;
    }
}

// The rule itself, in its own coordinates (y upwards), for the case the conversion could hide:
// a pointer on a screen's top row belongs to it, one on its bottom row's lower edge does not.
TEST(PalettePlacementTest, APointerOnAnEdgeBelongsToTheScreenItsPixelIsOn)
{
    std::vector<Screen> const stacked {
        { { 0, 0, 1000, 500 }, { 0, 0, 1000, 500 } },
        { { 0, 500, 1000, 500 }, { 0, 500, 1000, 500 } },
    };
    // The main index names the other screen on purpose. The lower screen gives 500 - 220 - 16 =
    // 264, while the upper one, found or fallen back on, would flip the palette to 516.
    EXPECT_EQ(placePalette({ 500, 500 }, stacked, 1, 280, 220), (Rect { 360, 264, 280, 220 }))
        << "y = 500 is the lower screen's top row";
    // The top row of the upper screen counts as inside, giving 1000 - 220 - 16 = 764. Falling back
    // on screen 0 would clamp to 272 instead.
    EXPECT_EQ(placePalette({ 500, 1000 }, stacked, 0, 280, 220), (Rect { 360, 764, 280, 220 }));
}

} // namespace
} // namespace wordloom::placement
