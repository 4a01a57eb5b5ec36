// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

namespace wordloom {

// A grey picture, one byte a pixel, rows unpadded.
struct GreyPicture {
    int width { 0 };
    int height { 0 };
    std::vector<std::uint8_t> grey;

    std::uint8_t at(int x, int y) const
    {
        return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(x)];
    }
};

// A rectangle [left, right) × [top, bottom) of a picture that holds ink, how much, and the grey
// of the ground the ink stands on.
struct Tile {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
    long long ink { 0 };
    int ground { 255 };
    bool operator==(Tile const&) const = default;
};

// How a picture is cut, in its own pixels.
struct TileRules {
    // How far from its ground a pixel may be and still count as blank: faint text stays text.
    int blankTolerance { 24 };
    // Blank columns between two blocks side by side: wider than the space between two words.
    int columnGap { 1 };
    // Blank rows a cut between two lines needs: the gap between lines, not the space inside a
    // letter.
    int rowGap { 1 };
    // A straight line at least this long and at most this thick that crosses nearly all of a
    // block is a ruling (a window border, a table's line), never text: blocks are cut along it
    // and it is left out.
    int ruleLength { 1 };
    int ruleThickness { 1 };
    // A block higher than this is cut between two lines where the ink above and below is about
    // equal, so that engines reading the pieces side by side finish together.
    int tallest { 1 };
};

// The blocks of text of a picture whose ground is `ground`, each cut to its ink, none
// overlapping: columns of text are cut apart at wide blank gaps and at rulings, tall blocks
// between lines; a panel of another shade (a window on the desktop, a button) is cut up on its
// own ground. No word is split. Blank areas, and flat ones such as a plain icon, are in no
// tile. Ordered top to bottom, then left to right.
std::vector<Tile> textTiles(GreyPicture const& picture, int ground, TileRules const& rules);

} // namespace wordloom
