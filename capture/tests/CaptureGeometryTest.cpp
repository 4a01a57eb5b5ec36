// SPDX-License-Identifier: MIT
#include "capture/AllCaps.h"
#include "capture/HudPlacement.h"
#include "capture/ScreenCapture.h"
#include "capture/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace wordloom {
namespace {

TEST(CaptureGeometryTest, PixelSizeRoundsHalfAwayFromZeroAndNeverGoesBelowOnePixel)
{
    struct Case {
        ScreenRect rect;
        double scale;
        std::pair<int, int> pixels;
    } cases[] = {
        { { 0, 0, 100.25, 50 }, 2, { 201, 100 } },
        { { 0, 0, 100.25, 50 }, 1, { 100, 50 } },
        { { 0, 0, 10.5, 7.5 }, 1, { 11, 8 } },
        { { 0, 0, 0.4, 0.4 }, 1, { 1, 1 } },
        { { 0, 0, 0, 12 }, 2, { 1, 24 } },
        { { 0, 0, 33.3, 20.1 }, 1.5, { 50, 30 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(pixelSize(c.rect, c.scale), c.pixels)
            << c.rect.width << " x " << c.rect.height << " @" << c.scale;
}

TEST(CaptureGeometryTest, SelectionsNeedEightPointsOnEachSide)
{
    double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        ScreenRect rect;
        bool selectable;
    } cases[] = {
        { { 0, 0, 8, 8 }, true },
        { { 0, 0, 7.99, 100 }, false },
        { { 0, 0, 100, 7.99 }, false },
        { { 0, 0, 7.9, 100 }, false },
        { { 0, 0, nan, 100 }, false },
        { { 0, 0, 100, nan }, false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(isSelectableSize(c.rect), c.selectable) << c.rect.width << " x " << c.rect.height;
}

TEST(CaptureGeometryTest, SpannedRectanglesDoNotDependOnTheDragDirection)
{
    ScreenRect expected { 10, 20, 30, 40 };
    EXPECT_EQ(spannedRect({ 10, 20 }, { 40, 60 }), expected);
    EXPECT_EQ(spannedRect({ 40, 60 }, { 10, 20 }), expected);
    EXPECT_EQ(spannedRect({ 10, 60 }, { 40, 20 }), expected);
}

TEST(CaptureGeometryTest, PointerHitTestsCountTheTopEdgeButNotTheBottomOne)
{
    ScreenRect frame { 0, 0, 100, 50 };
    EXPECT_TRUE(containsMouse(frame, { 0, 50 }));
    EXPECT_TRUE(containsMouse(frame, { 99.9, 0.1 }));
    EXPECT_FALSE(containsMouse(frame, { 0, 0 }));
    EXPECT_FALSE(containsMouse(frame, { 100, 25 }));
}

// The main screen is 1600 × 1000 at the toolkit's origin; a second one sits to its right, its
// top 200 pixels lower.
TEST(CaptureGeometryTest, ToolkitCoordinatesFlipAroundTheMainScreensBottomEdge)
{
    CoordinateFlip flip { 0, 1000 };
    EXPECT_EQ(flip.toGlobal(0, 1000), (ScreenPoint { 0, 0 }));
    EXPECT_EQ(flip.toGlobal(100, 0), (ScreenPoint { 100, 1000 }));
    // A selection 50 high whose top is 100 below the top of the main screen.
    EXPECT_EQ(flip.toGlobal(10, 100, 30, 50), (ScreenRect { 10, 850, 30, 50 }));
    // The second screen, 1280 × 1024 at (1600, 200): its frame reaches below the main one's.
    EXPECT_EQ(flip.toGlobal(1600, 200, 1280, 1024), (ScreenRect { 1600, -224, 1280, 1024 }));
    EXPECT_EQ(flip.topLeftOf({ 10, 850, 30, 50 }), (ScreenPoint { 10, 100 }));
    EXPECT_EQ(flip.fromGlobal({ 5, 990 }), (ScreenPoint { 5, 10 }));

    CoordinateFlip shifted { -1280, 1024 };
    EXPECT_EQ(shifted.toGlobal(-1280, 0), (ScreenPoint { 0, 1024 }));
    EXPECT_EQ(shifted.fromGlobal({ 0, 1024 }), (ScreenPoint { -1280, 0 }));
}

// A frozen screen whose every pixel says where it is: 0x00XXYY00 for column XX, row YY.
FrozenScreen numberedScreen(ScreenRect frame, double scale)
{
    FrozenScreen screen { "DP-1", frame, scale, {} };
    int width = static_cast<int>(frame.width * scale);
    int height = static_cast<int>(frame.height * scale);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t value
                = 0xff000000u | (static_cast<std::uint32_t>(x) << 12) | static_cast<std::uint32_t>(y);
            std::memcpy(bytes->data() + static_cast<std::size_t>((y * width + x) * 4), &value, 4);
        }
    }
    screen.image = { width, height, width * 4, PixelImage::Format::xrgb32, bytes };
    return screen;
}

std::pair<int, int> sourcePixel(PixelImage const& image, int x, int y)
{
    std::uint32_t value;
    std::memcpy(&value, image.row(y) + x * 4, 4);
    return { static_cast<int>((value >> 12) & 0xfff), static_cast<int>(value & 0xfff) };
}

TEST(CaptureGeometryTest, RegionsAreCutFromTheFrozenScreenAtItsScale)
{
    // A screen of 200 × 100 points at scale 2, to the right of and below the main screen.
    auto screen = numberedScreen({ 300, -40, 200, 100 }, 2);
    // 20 points in and 10 points down from the screen's top-left corner, 30 × 40 points.
    ScreenRect rect { 320, -40 + 100 - 10 - 40, 30, 40 };
    auto captured = captureRegion(rect, &screen);
    ASSERT_TRUE(std::holds_alternative<PixelImage>(captured));
    auto const& image = std::get<PixelImage>(captured);
    EXPECT_EQ(image.width, 60);
    EXPECT_EQ(image.height, 80);
    EXPECT_EQ(sourcePixel(image, 0, 0), (std::pair { 40, 20 }));
    EXPECT_EQ(sourcePixel(image, 59, 79), (std::pair { 99, 99 }));
}

TEST(CaptureGeometryTest, RegionsReachingBeyondTheScreenAreCutToItFirst)
{
    auto screen = numberedScreen({ 0, 0, 100, 50 }, 1);
    // Sticks out at the left and the top; what is left is 30 × 20 at the top-left corner.
    auto captured = captureRegion({ -50, 30, 80, 100 }, &screen);
    ASSERT_TRUE(std::holds_alternative<PixelImage>(captured));
    auto const& image = std::get<PixelImage>(captured);
    EXPECT_EQ(image.width, 30);
    EXPECT_EQ(image.height, 20);
    EXPECT_EQ(sourcePixel(image, 0, 0), (std::pair { 0, 0 }));

    // Only 7.9 points of it overlap the screen.
    EXPECT_EQ(std::get<ScreenCaptureError>(captureRegion({ 92.1, 10, 50, 20 }, &screen)),
        ScreenCaptureError::invalidSelection);
}

TEST(CaptureGeometryTest, RegionCaptureErrors)
{
    auto screen = numberedScreen({ 0, 0, 100, 50 }, 2);
    EXPECT_EQ(std::get<ScreenCaptureError>(captureRegion({ 0, 0, 7.9, 40 }, &screen)),
        ScreenCaptureError::invalidSelection);
    EXPECT_TRUE(std::holds_alternative<PixelImage>(captureRegion({ 0, 0, 8, 8 }, &screen)));
    EXPECT_EQ(std::get<ScreenCaptureError>(captureRegion({ 0, 0, 20, 20 }, nullptr)),
        ScreenCaptureError::noDisplay);
    screen.image = {};
    EXPECT_EQ(std::get<ScreenCaptureError>(captureRegion({ 0, 0, 20, 20 }, &screen)),
        ScreenCaptureError::captureFailed);
}

TEST(CaptureGeometryTest, RegionsEndingOnAHalfPixelKeepTheirSize)
{
    auto screen = numberedScreen({ 0, 0, 100, 50 }, 2);
    // 50.25 points are 101 pixels, and starting at 99.5 pixels they would end past the edge.
    auto inner = std::get<PixelImage>(captureRegion({ 49.75, 10, 50.25, 30 }, &screen));
    EXPECT_EQ(inner.width, 101);
    EXPECT_EQ(sourcePixel(inner, 100, 0).first, 199);
}

TEST(CaptureGeometryTest, AllCapsNeedsFiveLettersAndNinetyTwoPercentCapitals)
{
    struct Case {
        char16_t const* text;
        bool allCaps;
    } cases[] = {
        { u"ABCD", false }, // four letters never count
        { u"ABCDE", true },
        { u"A1B2C3D4E5!!", true }, // digits and punctuation neither help nor hinder
        { u"ABCDEFGHIJKLMNOPQRSTUVWxyz", false }, // 23 of 26: 88 %
        // 23 of 25 is exactly 92 %; 10 of 11 is 90.9 %.
        { u"ABCDEFGHIJKLMNOPQRSTUVWxy", true },
        { u"ABCDEFGHIJk", false },
        { u"ǅǄǄǄǄ", true }, // title case counts as upper
        { u"ΣΊΣΥΦΟΣ 𝐀𝐁", true }, // Greek, and letters outside the BMP
        { u"HELLO world", false },
        { u"", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(looksAllCaps(c.text), c.allCaps) << std::u16string_view(c.text).size();
    EXPECT_FALSE(looksAllCaps(std::u16string(91, u'A') + std::u16string(9, u'b')));
    EXPECT_TRUE(looksAllCaps(std::u16string(92, u'A') + std::u16string(8, u'b')));
}

TEST(CaptureGeometryTest, StatusMessagesSitUnderTheAnchorInsideTheVisibleFrame)
{
    // The main screen with a 30-point panel at its bottom, and a second screen to its right.
    std::vector<HudScreen> screens {
        { { 0, 0, 1600, 1000 }, { 0, 30, 1600, 970 } },
        { { 1600, 0, 800, 600 }, { 1600, 0, 800, 600 } },
    };
    struct Case {
        char const* name;
        std::optional<ScreenPoint> anchor;
        ScreenPoint origin;
    } cases[] = {
        { "centred below", ScreenPoint { 500, 500 }, { 390, 432 } },
        { "bottom edge: raised above the panel", ScreenPoint { 500, 40 }, { 390, 38 } },
        { "left edge: shifted right", ScreenPoint { 20, 500 }, { 8, 432 } },
        { "right edge of the main screen", ScreenPoint { 1590, 500 }, { 1372, 432 } },
        { "on the second screen", ScreenPoint { 2390, 10 }, { 2172, 8 } },
        { "outside every screen: the main one", ScreenPoint { -500, -500 }, { 8, 38 } },
        { "no anchor: centred on the main screen", std::nullopt, { 690, 493 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(hudOrigin(c.anchor, screens, 0), c.origin) << c.name;

    // Too small for both bounds: the upper one wins.
    std::vector<HudScreen> tiny { { { 0, 0, 100, 40 }, { 0, 0, 100, 40 } } };
    EXPECT_EQ(hudOrigin(ScreenPoint { 50, 20 }, tiny, 0), (ScreenPoint { -128, -12 }));
    // No screens at all.
    EXPECT_EQ(hudOrigin(std::nullopt, {}, 0), (ScreenPoint { 290, 278 }));
}

} // namespace
} // namespace wordloom
