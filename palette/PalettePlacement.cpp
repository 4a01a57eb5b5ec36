// SPDX-License-Identifier: MIT
#include "palette/PalettePlacement.h"

#include <vector>

namespace wordloom::placement {
namespace {

constexpr double gap = 16;
constexpr double margin = 8;
constexpr Rect fallbackArea { 0, 0, 800, 600 };

// The pointer's pixel lies inside when it is in the rectangle's half-open span, the top edge
// counting and the bottom one not (y grows upwards here).
bool pointerInRect(Point point, Rect const& rect)
{
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y > rect.minY() && point.y <= rect.maxY();
}

Rect availableAreaUnder(Point pointer, std::span<Screen const> screens, std::optional<std::size_t> main)
{
    for (auto const& screen : screens) {
        if (pointerInRect(pointer, screen.frame))
            return screen.available;
    }
    if (main && *main < screens.size())
        return screens[*main].available;
    return fallbackArea;
}

// Mirroring y maps one coordinate system onto the other: what lies below on screen has the
// smaller y in the bottom-left system and the larger one in the top-left system. The rule
// only compares positions, so no screen height is needed.
Point flipped(Point point)
{
    return { point.x, -point.y };
}

Rect flipped(Rect const& rect)
{
    return { rect.x, -(rect.y + rect.height), rect.width, rect.height };
}

} // namespace

Rect placePalette(Point pointer, std::span<Screen const> screens, std::optional<std::size_t> main,
    double width, double height)
{
    auto const area = availableAreaUnder(pointer, screens, main);
    double x = pointer.x - 0.5 * width;
    double y = pointer.y - height - gap;
    if (y < area.minY())
        y = pointer.y + gap;
    if (x < area.minX())
        x = area.minX() + margin;
    if (x + width > area.maxX())
        x = area.maxX() - width - margin;
    if (y + height > area.maxY())
        y = area.maxY() - height - margin;
    if (y < area.minY())
        y = area.minY() + margin;
    return { x, y, width, height };
}

Rect placePaletteOnDesktop(Point pointer, std::span<Screen const> screens, std::optional<std::size_t> main,
    double width, double height)
{
    std::vector<Screen> converted;
    converted.reserve(screens.size() + 1);
    for (auto const& screen : screens)
        converted.push_back({ flipped(screen.frame), flipped(screen.available) });
    // The last resort is an 800 by 600 screen at the desktop's origin, measured from its top.
    if (!main || *main >= screens.size()) {
        main = converted.size();
        converted.push_back({ flipped(fallbackArea), flipped(fallbackArea) });
    }
    return flipped(placePalette(flipped(pointer), converted, main, width, height));
}

} // namespace wordloom::placement
