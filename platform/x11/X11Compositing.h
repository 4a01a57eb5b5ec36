// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom {

// Whether a compositing manager runs on the default screen: only then does a translucent
// window show what lies beneath it instead of black.
bool hasCompositingManager();

} // namespace wordloom
