// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ScreenGrabber.h"

namespace wordloom {

// No screens can be read, which the capture's pre-flight reports as a refused permission.
class NullScreenGrabber final : public ScreenGrabber {
public:
    std::vector<ScreenSnapshot> grabAllScreens(bool) override { return {}; }
    bool canGrabScreens() override { return false; }
};

} // namespace wordloom
