// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace wordloom {

// What a small floating window needs from the window manager. Windows are the native ids of
// top-level windows (QWidget::winId()); 0 stands for none.
class WindowActivation {
public:
    virtual ~WindowActivation() = default;

    // The window that has the focus on the desktop now, whoever made it; 0 when unknown.
    virtual std::uint64_t activeWindow() = 0;
    // For a window that is not shown yet: left out of the taskbar and the window switcher.
    virtual void keepOutOfTaskbar(std::uint64_t window) = 0;
    // Asks for the focus for our own window, as the answer to a user action at `userTime` (the
    // hot key's or click's timestamp; 0: now). Focus-stealing prevention weighs the time.
    virtual void activate(std::uint64_t window, std::uint32_t userTime) = 0;
    // Hands the focus back to a window of another program, as a pager would.
    virtual void giveFocusBack(std::uint64_t window) = 0;
    // Whether a compositing manager runs, so that translucent windows show what lies behind.
    virtual bool isCompositing() = 0;
};

} // namespace wordloom
