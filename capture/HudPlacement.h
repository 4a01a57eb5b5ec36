// SPDX-License-Identifier: MIT
#pragma once

#include "capture/ScreenGeometry.h"

#include <optional>
#include <vector>

namespace wordloom {

struct HudScreen {
    ScreenRect frame;
    // Without panels and docks.
    ScreenRect visibleFrame;
};

inline constexpr double hudWidth = 220;
inline constexpr double hudHeight = 44;

// Where the status message's bottom-left corner goes: centred under `anchor` with its top
// 24 points below it, kept 8 points inside the visible part of the anchor's screen; centred
// on the main screen without an anchor. `mainScreen` indexes `screens`.
ScreenPoint hudOrigin(
    std::optional<ScreenPoint> anchor, std::vector<HudScreen> const& screens, std::size_t mainScreen);

} // namespace wordloom
