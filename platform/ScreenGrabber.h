// SPDX-License-Identifier: MIT
#pragma once

#include "platform/PixelImage.h"

#include <string>
#include <vector>

namespace wordloom {

// What one screen showed at one moment.
struct ScreenSnapshot {
    // The screen's name as the windowing system reports it; names identify screens across calls.
    std::string screenName;
    // Device pixels per point of that screen.
    double devicePixelRatio { 1 };
    // Null when the screen could not be read.
    PixelImage image;
};

// Still pictures of the screens, taken while none of the program's own windows is showing.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // Waits until the windowing system confirms that the program's windows are off the screen
    // (the caller has hidden them), then grabs every screen once, in the order of the screens.
    // `windowsJustLeft`: some were showing a moment ago, so what lay under them is still being
    // repainted by its owners.
    virtual std::vector<ScreenSnapshot> grabAllScreens(bool windowsJustLeft) = 0;
    // Whether screens can be read at all in this session (not in a session without X11).
    virtual bool canGrabScreens() = 0;
    // The last grab found no picture because the desktop (or the user) refused to give one.
    virtual bool lastGrabRefused() const { return false; }
    // Whether the desktop may ask the user before it gives a picture (a portal's dialog).
    virtual bool asksBeforeGrabbing() const { return false; }
};

} // namespace wordloom
