// SPDX-License-Identifier: MIT
#include "platform/x11/X11KeyboardMap.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace wordloom {

std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t xKeycode)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || xKeycode < 8 || xKeycode > 255)
        return std::nullopt;
    // Allocated per press: the layout may have changed since the last one, and a press is rare.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(x11->connection());
    if (!symbols)
        return std::nullopt;
    xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, static_cast<xcb_keycode_t>(xKeycode), 0);
    xcb_key_symbols_free(symbols);
    if (keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return keysym;
}

} // namespace wordloom
