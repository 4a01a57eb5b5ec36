// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace wordloom {

// Chords keep the layout-independent virtual key codes they are stored with; an X server
// speaks keysyms. One table turns either into the other.
std::optional<std::uint32_t> keysymForKeyCode(std::uint32_t keyCode);
// Upper- and lower-case letter keysyms both give the letter's key.
std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym);

// X core modifier bits; Command is Super (Mod4) and Option is Alt (Mod1).
namespace XModifier {
inline constexpr std::uint16_t shift = 0x01;
inline constexpr std::uint16_t lock = 0x02;
inline constexpr std::uint16_t control = 0x04;
inline constexpr std::uint16_t mod1 = 0x08;
inline constexpr std::uint16_t mod2 = 0x10;
inline constexpr std::uint16_t mod4 = 0x40;
} // namespace XModifier

std::uint16_t xModifiersForCarbonModifiers(std::uint32_t carbonModifiers);
// Lock, NumLock and the other bits that are no part of a chord are dropped.
std::uint32_t carbonModifiersForXModifiers(std::uint16_t xModifiers);

} // namespace wordloom
