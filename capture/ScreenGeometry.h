// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <utility>

namespace wordloom {

// Capture geometry speaks global screen coordinates in points: origin at the bottom-left
// corner of the main screen, y upwards. The toolkit speaks device-independent pixels with y
// downwards from the top-left of the main screen; CoordinateFlip is the one place between them.

struct ScreenPoint {
    double x { 0 };
    double y { 0 };
    bool operator==(ScreenPoint const&) const = default;
};

struct ScreenRect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    bool operator==(ScreenRect const&) const = default;
};

// The rectangle between two corners, in either order.
ScreenRect spannedRect(ScreenPoint a, ScreenPoint b);
// The common part; an empty rectangle (all zero) when they do not overlap.
ScreenRect intersection(ScreenRect const& a, ScreenRect const& b);
// Whether the pointer at `point` is over the rectangle: the left and top edges belong to it,
// the right and bottom ones do not (y counts upwards).
bool containsMouse(ScreenRect const& rect, ScreenPoint point);

// The smallest region worth capturing, in points on each side.
inline constexpr double minimumSelectionSide = 8;
// At least 8 × 8 points, and never a NaN side.
bool isSelectableSize(ScreenRect const& rect);

// Whole pixels of a side at a scale: rounded half away from zero, and at least 1.
int pixelLength(double points, double scale);
std::pair<int, int> pixelSize(ScreenRect const& rect, double scale);

// Between the toolkit's coordinates (y downwards) and global screen coordinates (y upwards).
// `mainLeft` and `mainBottom` are the main screen's left and bottom edges in the toolkit's.
struct CoordinateFlip {
    double mainLeft { 0 };
    double mainBottom { 0 };

    ScreenPoint toGlobal(double x, double yDown) const { return { x - mainLeft, mainBottom - yDown }; }
    ScreenRect toGlobal(double x, double yDown, double width, double height) const
    {
        return { x - mainLeft, mainBottom - yDown - height, width, height };
    }
    // The toolkit's top-left corner of a global rectangle.
    ScreenPoint topLeftOf(ScreenRect const& rect) const
    {
        return { rect.x + mainLeft, mainBottom - rect.maxY() };
    }
    ScreenPoint fromGlobal(ScreenPoint point) const { return { point.x + mainLeft, mainBottom - point.y }; }
};

} // namespace wordloom
