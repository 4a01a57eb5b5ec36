// SPDX-License-Identifier: MIT
#pragma once

// The xcb plumbing the X11 services share, written once: replies owned, a connection of our
// own, Qt's connection, atoms by name and window properties. For the .cpp files of
// platform/x11 and the X11 test helpers only: it brings <xcb/xcb.h> with it.

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace wordloom::xcb {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
// A reply, event or error: xcb hands them over for the caller to free.
template<typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// The connection Qt talks to its X server over; null when it talks to none.
xcb_connection_t* qtConnection();

// The screen a connection was opened for; none when the server has no such screen.
xcb_screen_t* screenNumbered(xcb_connection_t* connection, int screenNumber);

// A connection of our own to the display DISPLAY names, closed with its owner: for work that
// must neither wait on Qt's event loop nor have Qt see its events.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    // False when there is no display or no such screen; nothing else works then.
    bool isOpen() const { return m_screen != nullptr; }
    xcb_connection_t* get() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen ? m_screen->root : xcb_window_t { XCB_NONE }; }

private:
    xcb_connection_t* m_connection { nullptr };
    xcb_screen_t* m_screen { nullptr };
};

// The atoms of these names, asked for together so that they cost one round trip; XCB_NONE for
// a name the server did not answer or, with onlyIfExists, does not know yet.
void internAtoms(xcb_connection_t* connection, std::span<std::string_view const> names,
    std::span<xcb_atom_t> atoms, bool onlyIfExists = false);
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists = false);

// Whether the server counts any key of any keyboard, physical or synthetic, as held down.
bool anyKeyIsDown(xcb_connection_t* connection);

// The window a window's property of type WINDOW names (the root's _NET_ACTIVE_WINDOW or
// _NET_SUPPORTING_WM_CHECK); XCB_NONE when it is not set.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

} // namespace wordloom::xcb
