// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom {

// What the display can do, for windows that draw differently without it.
class DisplayCapabilities {
public:
    virtual ~DisplayCapabilities() = default;

    // Whether a compositing manager runs: only then does a translucent window show what lies
    // beneath it instead of black.
    virtual bool hasCompositor() const = 0;
};

} // namespace wordloom
