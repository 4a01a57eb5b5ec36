// SPDX-License-Identifier: MIT
#pragma once

#include "platform/KeyboardMap.h"

#include <cstdint>
#include <optional>

namespace wordloom {

// The keysym a key types without Shift or another level modifier: Shift+2 gives "2", not
// "at". Chords name keys, not the symbols their levels type. Nothing without an X server or
// for a keycode the keyboard does not have.
std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t xKeycode);

// Reads a press by the keysym the toolkit reports for it (XKB's keysyms, on every display
// server), through the X key table. Where nothing better is known, this is the map.
class KeysymKeyboardMap : public KeyboardMap {
public:
    MappedKey mappedKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const override;

protected:
    // The key's own symbol, when the display server can say; nothing here.
    virtual std::optional<std::uint32_t> unshiftedSymbol(std::uint32_t nativeScanCode) const;
};

// The toolkit reports the keysym the pressed level types, which names no key; the X server
// knows the key's own, unshifted one.
class X11KeyboardMap final : public KeysymKeyboardMap {
public:
    bool anyKeyIsDown() const override;

protected:
    std::optional<std::uint32_t> unshiftedSymbol(std::uint32_t nativeScanCode) const override;
};

} // namespace wordloom
