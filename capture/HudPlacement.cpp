// SPDX-License-Identifier: MIT
#include "capture/HudPlacement.h"

#include <algorithm>

namespace wordloom {

namespace {

// Places the status message below an anchor point, or in the middle of a screen when there is
// none. hudOrigin() gets the usable area from visibleArea(), works out the bottom-left corner and
// then clamps it to that area less the margin.
constexpr double margin = 8;
constexpr double gapBelowAnchor = 24;

ScreenRect visibleArea(
    std::optional<ScreenPoint> anchor, std::vector<HudScreen> const& screens, std::size_t mainScreen)
{
    if (anchor) {
        // An anchor on none of the screens falls through to the main screen, then to the first
        // one.
        for (auto const& screen : screens) {
            if (containsMouse(screen.frame, *anchor))
                return screen.visibleFrame;
        }
    }
    if (mainScreen < screens.size())
        return screens[mainScreen].visibleFrame;
    if (!screens.empty())
        return screens.front().visibleFrame;
    return { 0, 0, 800, 600 };
}

} // namespace

ScreenPoint hudOrigin(
    std::optional<ScreenPoint> anchor, std::vector<HudScreen> const& screens, std::size_t mainScreen)
{
    ScreenRect visible = visibleArea(anchor, screens, mainScreen);
    if (!anchor)
        return { visible.midX() - hudWidth / 2, visible.midY() - hudHeight / 2 };
    // An anchor at (500, 50) gives (390, -18); with a visible area starting at 0, y is then raised
    // to 8.
    ScreenPoint origin { anchor->x - hudWidth / 2, anchor->y - hudHeight - gapBelowAnchor };
    // Raised first, then lowered: on a visible area too small for both, the upper bound wins.
    origin.x = std::max(origin.x, visible.minX() + margin);
    origin.y = std::max(origin.y, visible.minY() + margin);
    origin.x = std::min(origin.x, visible.maxX() - hudWidth - margin);
    origin.y = std::min(origin.y, visible.maxY() - hudHeight - margin);
    return origin;
}

} // namespace wordloom
