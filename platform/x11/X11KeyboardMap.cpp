// SPDX-License-Identifier: MIT
#include "platform/x11/X11KeyboardMap.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace wordloom {

namespace {

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::optional<std::uint32_t> unshiftedKeysym(std::uint32_t xKeycode)
{
    auto* connection = qtConnection();
    if (!connection || xKeycode < 8 || xKeycode > 255)
        return std::nullopt;
    // Allocated per press: the layout may have changed since the last one, and a press is rare.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (!symbols)
        return std::nullopt;
    xcb_keysym_t keysym = xcb_key_symbols_get_keysym(symbols, static_cast<xcb_keycode_t>(xKeycode), 0);
    xcb_key_symbols_free(symbols);
    if (keysym == XCB_NO_SYMBOL)
        return std::nullopt;
    return keysym;
}

bool anyKeyIsDown()
{
    auto* connection = qtConnection();
    if (!connection)
        return false;
    std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), &std::free);
    return keymap && std::ranges::any_of(keymap->keys, [](std::uint8_t keys) { return keys != 0; });
}

} // namespace wordloom
