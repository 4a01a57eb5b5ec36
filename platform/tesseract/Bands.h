// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

namespace wordloom {

// Rows [top, bottom) of a picture.
struct Band {
    int top { 0 };
    int bottom { 0 };
    bool operator==(Band const&) const = default;
};

// Cuts `height` rows into at most `count` bands of about equal height for engines that read
// them side by side. A cut goes only through the middle of a run of at least `minimumGap`
// blank rows, so no line of text is ever split; no band is lower than `minimumHeight`. With
// too few such runs there are fewer bands, down to one for the whole picture.
std::vector<Band> horizontalBands(
    int height, int count, int minimumHeight, int minimumGap, std::function<bool(int row)> const& isBlank);

} // namespace wordloom
