// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

namespace wordloom {

// One passive grab of the X server: a key code with an exact modifier state.
struct KeyGrab {
    std::uint8_t keycode { 0 };
    std::uint16_t modifiers { 0 };

    auto operator<=>(KeyGrab const&) const = default;
};

// Where this keyboard map puts the lock modifiers that must not change what a chord means.
// CapsLock is always the core Lock bit; NumLock and ScrollLock sit on whichever ModN the map
// gives them, or nowhere (0).
struct LockModifiers {
    std::uint16_t numLock { 0 };
    std::uint16_t scrollLock { 0 };

    // All lock bits together, CapsLock included.
    std::uint16_t all() const;
    bool operator==(LockModifiers const&) const = default;
};

// A chord works whatever the locks are only if it is grabbed once for every combination of
// them: X compares the modifier state exactly.
std::vector<KeyGrab> keyGrabsFor(
    std::vector<std::uint8_t> const& keycodes, std::uint16_t chordModifiers, LockModifiers locks);

// The modifiers of a key event as a chord sees them: locks and pointer buttons dropped.
std::uint16_t chordModifiersOfState(std::uint16_t state, LockModifiers locks);

} // namespace wordloom
