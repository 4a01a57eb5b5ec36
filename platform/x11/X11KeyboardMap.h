// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace wordloom {

// The keysym a key types without Shift or another level modifier: Shift+2 gives "2", not
// "at". Chords name keys, not the symbols their levels type. Nothing without an X server or
// for a keycode the keyboard does not have.
std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t xKeycode);

// Whether the X server counts any key as held down right now; false without an X server.
bool anyKeyIsDown();

} // namespace wordloom
