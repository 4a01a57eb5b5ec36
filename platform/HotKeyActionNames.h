// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace wordloom {

// The names under which a desktop's own shortcut settings list the four hot keys, by the hot
// key's number: `name` is the stable id, `title` what the user reads.
struct HotKeyActionName {
    std::uint32_t id;
    char const* name;
    char const* title;
};
inline constexpr HotKeyActionName hotKeyActionNames[] {
    { 1, "title-case", "Title Case" },
    { 2, "palette", "Open Floating Palette" },
    { 3, "capture", "Capture Text from Screen" },
    { 4, "paste-plain-text", "Paste as Plain Text" },
};

} // namespace wordloom
