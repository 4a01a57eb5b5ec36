// SPDX-License-Identifier: MIT
#include "platform/x11/X11KeyboardMap.h"

#include "platform/x11/KeySymbols.h"
#include "platform/x11/Xcb.h"

#include <xcb/xcb_keysyms.h>

namespace wordloom {

namespace {

// Turns a key press into a chord's key code by way of keysyms. mappedKey() asks the virtual
// unshiftedSymbol() first, which the X11 subclass answers from the server's keyboard map over Qt's
// connection, and falls back on the keysym the toolkit reported. Modifiers are sorted out before
// the key table is consulted, so they carry no key code.
bool isModifierKeysym(std::uint32_t keysym)
{
    // Shift_L to Hyper_R, and the ISO level and group shifts.
    return (keysym >= 0xffe1 && keysym <= 0xffee) || (keysym >= 0xfe01 && keysym <= 0xfe0f);
}

} // namespace

std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t xKeycode)
{
    auto* connection = xcb::qtConnection();
    // The range check also protects the narrowing cast below: 264 would wrap to keycode 8 and name
    // another key.
    if (!connection || xKeycode < 8 || xKeycode > 255)
        return std::nullopt;
    // Allocated per press: the layout may have changed since the last one, and a press is rare.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return std::nullopt;
    // Column 0 is the first group's unshifted level, whatever modifiers are held.
    xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, static_cast<xcb_keycode_t>(xKeycode), 0);
    xcb_key_symbols_free(symbols);
    if (keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return keysym;
}

bool X11KeyboardMap::anyKeyIsDown() const
{
    auto* connection = xcb::qtConnection();
    return connection && xcb::anyKeyIsDown(connection);
}

MappedKey KeysymKeyboardMap::mappedKey(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) const
{
    std::optional<std::uint32_t> keysym = unshiftedSymbol(nativeScanCode);
    // Zero means the toolkit had no keysym; with neither source the result stays empty.
    if (!keysym && nativeVirtualKey != 0)
        keysym = nativeVirtualKey;
    if (!keysym)
        return {};
    if (isModifierKeysym(*keysym))
        return { .isModifier = true, .keyCode = std::nullopt };
    return { .isModifier = false, .keyCode = keyCodeForKeysym(*keysym) };
}

std::optional<std::uint32_t> KeysymKeyboardMap::unshiftedSymbol(std::uint32_t) const
{
    return std::nullopt;
}

std::optional<std::uint32_t> X11KeyboardMap::unshiftedSymbol(std::uint32_t nativeScanCode) const
{
    return unshiftedKeysym(nativeScanCode);
}

} // namespace wordloom
