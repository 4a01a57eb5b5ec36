// SPDX-License-Identifier: MIT
#pragma once

#include "platform/WindowActivation.h"

namespace wordloom {

// No window manager we can speak to: no window is known to have the focus, requests go
// nowhere, and nothing composites.
class NullWindowActivation final : public WindowActivation {
public:
    std::uint64_t activeWindow() override { return 0; }
    void keepOutOfTaskbar(std::uint64_t) override { }
    void activate(std::uint64_t, std::uint32_t) override { }
    void giveFocusBack(std::uint64_t) override { }
    bool isCompositing() override { return false; }
};

} // namespace wordloom
