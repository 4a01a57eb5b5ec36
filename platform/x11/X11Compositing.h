// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DisplayCapabilities.h"

namespace wordloom {

// Whether a compositing manager runs on the default screen: only then does a translucent
// window show what lies beneath it instead of black.
bool hasCompositingManager();

// Asks the X server at every call: a compositor may start or stop at any time.
class X11DisplayCapabilities final : public DisplayCapabilities {
public:
    bool hasCompositor() const override { return hasCompositingManager(); }
};

} // namespace wordloom
