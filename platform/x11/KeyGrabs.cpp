// SPDX-License-Identifier: MIT
#include "platform/x11/KeyGrabs.h"

#include <algorithm>

namespace wordloom {

namespace {

constexpr std::uint16_t capsLockMask = 0x02;
// Shift, Lock, Control and Mod1 to Mod5; higher bits are pointer buttons.
constexpr std::uint16_t keyboardModifiersMask = 0xff;

} // namespace

std::uint16_t LockModifiers::all() const
{
    return capsLockMask | numLock | scrollLock;
}

std::vector<KeyGrab> keyGrabsFor(
    std::vector<std::uint8_t> const& keycodes, std::uint16_t chordModifiers, LockModifiers locks)
{
    // A lock that shares its bit with the chord itself cannot vary independently of it.
    std::vector<std::uint16_t> lockBits;
    for (std::uint16_t bit : { capsLockMask, locks.numLock, locks.scrollLock }) {
        if (bit != 0 && !(bit & chordModifiers) && std::ranges::find(lockBits, bit) == lockBits.end())
            lockBits.push_back(bit);
    }
    std::vector<KeyGrab> grabs;
    for (auto keycode : keycodes) {
        for (unsigned subset = 0; subset < (1u << lockBits.size()); ++subset) {
            std::uint16_t modifiers = chordModifiers;
            for (std::size_t i = 0; i < lockBits.size(); ++i) {
                if (subset & (1u << i))
                    modifiers |= lockBits[i];
            }
            KeyGrab grab { keycode, modifiers };
            if (std::ranges::find(grabs, grab) == grabs.end())
                grabs.push_back(grab);
        }
    }
    return grabs;
}

std::uint16_t chordModifiersOfState(std::uint16_t state, LockModifiers locks)
{
    return state & keyboardModifiersMask & static_cast<std::uint16_t>(~locks.all());
}

} // namespace wordloom
