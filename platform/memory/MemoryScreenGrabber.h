// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ScreenGrabber.h"

namespace wordloom {

// Screens for tests: grabbing returns the snapshots set here.
class MemoryScreenGrabber final : public ScreenGrabber {
public:
    // The snapshots stay until replaced, so repeated grabs return the same screens. Each grab
    // copies the list, but the copies share their pixel bytes.
    void setSnapshots(std::vector<ScreenSnapshot> snapshots) { m_snapshots = std::move(snapshots); }
    // Affects only canGrabScreens(); grabAllScreens() still returns the snapshots when this is
    // false.
    void setCanGrab(bool can) { m_canGrab = can; }
    int grabCount() const { return m_grabCount; }
    bool lastWindowsJustLeft() const { return m_lastWindowsJustLeft; }

    std::vector<ScreenSnapshot> grabAllScreens(bool windowsJustLeft) override
    {
        ++m_grabCount;
        // Only the latest call's flag is kept.
        m_lastWindowsJustLeft = windowsJustLeft;
        return m_snapshots;
    }
    bool canGrabScreens() override { return m_canGrab; }

private:
    std::vector<ScreenSnapshot> m_snapshots;
    bool m_canGrab { true };
    int m_grabCount { 0 };
    bool m_lastWindowsJustLeft { false };
};

} // namespace wordloom
