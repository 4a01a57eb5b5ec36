// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace wordloom {

// The key of a stored chord (virtual key code and Carbon modifiers) as KDE's global shortcut
// service takes it: a toolkit key code with its modifier bits, Command being Meta. Nothing for
// a key that has no such code.
std::optional<int> kdeKeyForChord(std::uint32_t keyCode, std::uint32_t carbonModifiers);

} // namespace wordloom
