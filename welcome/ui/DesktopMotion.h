// SPDX-License-Identifier: MIT
#pragma once

namespace wordloom::welcome {

// Whether the desktop asks for reduced motion right now: WORDLOOM_REDUCE_MOTION, then GNOME's
// enable-animations (through gsettings), then KDE's animation speed (kdeglobals).
bool desktopRequestsReducedMotion();

} // namespace wordloom::welcome
