// SPDX-License-Identifier: MIT
#pragma once

#include "shell/HotKeyManager.h"

#include <cstdint>
#include <string_view>

namespace wordloom {

// The hot keys' actions by the names `wordloom --action` takes, for desktops whose own
// shortcut settings run a command instead.
struct HotKeyAction {
    std::string_view name;
    std::uint32_t hotKeyID;
};

inline constexpr HotKeyAction hotKeyActions[] {
    { "title-case", HotKeyManager::titleCaseID },
    { "palette", HotKeyManager::paletteID },
    { "capture", HotKeyManager::captureID },
    { "paste-plain-text", HotKeyManager::pastePlainTextID },
};

} // namespace wordloom
