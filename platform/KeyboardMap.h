// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace wordloom {

// A pressed key as shortcut recording needs it.
struct MappedKey {
    // Shift, Control, Alt, Super and the level shifts, pressed on their own.
    bool isModifier { false };
    // The layout-independent virtual key code chords are stored with; nothing for a key the
    // table does not know.
    std::optional<std::uint32_t> keyCode;
};

// Turns the native codes of a toolkit key press (QKeyEvent::nativeScanCode and
// nativeVirtualKey) into the key a chord names: the key itself, not the symbol its level
// types (Shift+2 is the 2 key).
class KeyboardMap {
public:
    virtual ~KeyboardMap() = default;

    virtual MappedKey mappedKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const = 0;
    // Whether any key is held down right now; false where the display server does not say.
    virtual bool anyKeyIsDown() const { return false; }
};

} // namespace wordloom
