// SPDX-License-Identifier: MIT
#include "capture/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace wordloom {

// Does the arithmetic behind a selection: spans it between two corners, cuts it to a screen,
// checks its size and converts its sides from points to pixels.
ScreenRect spannedRect(ScreenPoint a, ScreenPoint b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

ScreenRect intersection(ScreenRect const& a, ScreenRect const& b)
{
    double left = std::max(a.minX(), b.minX());
    double bottom = std::max(a.minY(), b.minY());
    double right = std::min(a.maxX(), b.maxX());
    double top = std::min(a.maxY(), b.maxY());
    // Rectangles that only share an edge count as not overlapping.
    if (!(right > left) || !(top > bottom))
        return {};
    return { left, bottom, right - left, top - bottom };
}

bool containsMouse(ScreenRect const& rect, ScreenPoint point)
{
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y > rect.minY() && point.y <= rect.maxY();
}

bool isSelectableSize(ScreenRect const& rect)
{
    // Written so that a NaN side fails as well.
    return rect.width >= minimumSelectionSide && rect.height >= minimumSelectionSide;
}

int pixelLength(double points, double scale)
{
    double pixels = std::round(points * scale);
    // The negated test also sends NaN to 1, along with zero and negative lengths.
    if (!(pixels >= 1))
        return 1;
    // The cap keeps the value within the range of int, because converting a larger double is
    // undefined behaviour.
    return static_cast<int>(std::min(pixels, 1.0e9));
}

std::pair<int, int> pixelSize(ScreenRect const& rect, double scale)
{
    return { pixelLength(rect.width, scale), pixelLength(rect.height, scale) };
}

} // namespace wordloom
