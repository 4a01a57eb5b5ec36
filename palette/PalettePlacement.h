// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>

namespace wordloom {

// Where the floating palette opens. The rule is written for screen coordinates with the
// origin at the bottom left and y growing upwards (`placePalette`); the desktop measures from
// the top left with y growing downwards. `placePaletteOnDesktop` converts between the two, in
// this one place, so the rule keeps its meaning: "below the pointer" is below on screen.
namespace placement {

struct Point {
    double x { 0 };
    double y { 0 };
    bool operator==(Point const&) const = default;
};

struct Rect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    bool operator==(Rect const&) const = default;
};

struct Screen {
    Rect frame;
    // The frame less the desktop's panels and docks.
    Rect available;
};

// In bottom-left coordinates. `main` indexes the screen to fall back on when the pointer is on
// none of them.
Rect placePalette(Point pointer, std::span<Screen const> screens, std::optional<std::size_t> main,
    double width, double height);

// The same in top-left coordinates, as the desktop gives them: pointer, screens and the result.
Rect placePaletteOnDesktop(Point pointer, std::span<Screen const> screens, std::optional<std::size_t> main,
    double width, double height);

} // namespace placement
} // namespace wordloom
