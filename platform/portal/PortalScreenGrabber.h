// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ScreenGrabber.h"

#include <QImage>
#include <QRect>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace wordloom {

// The screens of a Wayland session through the desktop's Screenshot portal: XWayland's own
// screen grab shows native windows black. The portal gives one picture of the whole desktop,
// which is split per screen. GNOME asks the user once unless the answer is stored.
class PortalScreenGrabber final : public ScreenGrabber {
public:
    // How long the portal may take, a dialog of the desktop's included.
    static constexpr std::chrono::milliseconds answerTimeout { 30000 };

    std::vector<ScreenSnapshot> grabAllScreens(bool windowsJustLeft) override;
    bool canGrabScreens() override;
    bool lastGrabRefused() const override { return m_refused; }
    bool asksBeforeGrabbing() const override { return true; }

private:
    std::optional<bool> m_portalPresent;
    bool m_refused { false };
};

struct DesktopScreen {
    std::string name;
    // In the toolkit's device-independent pixels.
    QRect geometry;
};

// Each screen's part of one picture of the whole desktop (the screens' bounding rectangle),
// at the picture's own scale; a screen the picture does not cover gets a null image.
std::vector<ScreenSnapshot> splitDesktopPicture(
    QImage const& desktop, std::vector<DesktopScreen> const& screens);

} // namespace wordloom
