// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace wordloom {

// The grey the recognition reads for a colour: one formula for picture files and screen
// captures, so a file and a capture of the same pixels read alike.
inline std::uint8_t grayOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return static_cast<std::uint8_t>((red * 77 + green * 150 + blue * 29 + 128) >> 8);
}

} // namespace wordloom
