// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace wordloom {

// Modifier bits as hot-key chords store them; the stored form keeps these values on every
// platform, so a defaults file means the same everywhere.
namespace CarbonModifier {
inline constexpr std::uint32_t command = 0x100;
inline constexpr std::uint32_t shift = 0x200;
inline constexpr std::uint32_t option = 0x800;
inline constexpr std::uint32_t control = 0x1000;
} // namespace CarbonModifier

} // namespace wordloom
