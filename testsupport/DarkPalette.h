// SPDX-License-Identifier: MIT
#pragma once

#include <QPalette>

namespace wordloom::testing {

// A dark desktop theme's palette, as the dark themes of the common desktops colour their
// windows, for tests and previews of how the windows read in the dark.
QPalette darkPalette();

} // namespace wordloom::testing
