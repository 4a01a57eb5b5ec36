// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DisplayCapabilities.h"

namespace wordloom {

// Reports that there is no compositor, without asking any display server.
class NullDisplayCapabilities final : public DisplayCapabilities {
public:
    bool hasCompositor() const override { return false; }
};

} // namespace wordloom
