// SPDX-License-Identifier: MIT
#include "platform/x11/Xcb.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

namespace wordloom::xcb {

// Wraps raw xcb requests so that callers get plain values and replies are freed on every path. A
// connection counts as open only once its screen is found, which is tried only after connecting
// succeeded. Failed queries come back as XCB_NONE or false instead of an error. The queries wait
// for the server's answer, so they block the calling thread.
xcb_screen_t* screenNumbered(xcb_connection_t* connection, int screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // With 2 screens, number 2 steps twice, leaves rem at 0 and gives null.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data : nullptr;
}

Connection::Connection()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (!xcb_connection_has_error(m_connection))
        m_screen = screenNumbered(m_connection, screenNumber);
}

Connection::~Connection()
{
    // A failed connection is an object of its own too.
    xcb_disconnect(m_connection);
}

void internAtoms(xcb_connection_t* connection, std::span<std::string_view const> names,
    std::span<xcb_atom_t> atoms, bool onlyIfExists)
{
    assert(names.size() == atoms.size());
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (auto name : names) {
        cookies.push_back(xcb_intern_atom(
            connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        // Written on failure too, so atoms[i] always belongs to names[i] and keeps no old value.
        atoms[i] = reply ? reply->atom : xcb_atom_t { XCB_NONE };
    }
}

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
{
    xcb_atom_t atom = XCB_NONE;
    internAtoms(connection, std::span(&name, 1), std::span(&atom, 1), onlyIfExists);
    return atom;
}

bool anyKeyIsDown(xcb_connection_t* connection)
{
    Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
    // Each bit stands for one keycode, so any nonzero byte means a held key. Without a reply the
    // answer is false.
    return keymap && std::ranges::any_of(keymap->keys, [](std::uint8_t keys) { return keys != 0; });
}

xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    if (property == XCB_NONE)
        return XCB_NONE;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A property of another type yields a reply without a value, so both type and length are
    // checked before 4 bytes are copied.
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    xcb_window_t named = XCB_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

} // namespace wordloom::xcb
