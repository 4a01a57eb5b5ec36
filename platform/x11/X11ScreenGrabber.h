// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ScreenGrabber.h"

#include <chrono>

namespace wordloom {

// Every screen of the X11 display through the toolkit's screen grab, after the X server has
// confirmed that none of the program's windows (nor their window-manager frames) is mapped.
class X11ScreenGrabber final : public ScreenGrabber {
public:
    // The longest wait for our windows to leave; a window manager that is slower than this
    // is not waited for.
    static constexpr std::chrono::milliseconds leaveTimeout { 500 };
    // What the windows beneath ours are given to repaint before the picture is taken.
    static constexpr std::chrono::milliseconds repaintTime { 120 };

    std::vector<ScreenSnapshot> grabAllScreens(bool windowsJustLeft) override;
    bool canGrabScreens() override;
};

} // namespace wordloom
