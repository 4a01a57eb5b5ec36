// SPDX-License-Identifier: MIT
#include "platform/x11/X11Compositing.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace wordloom {

// Asks the X server, over Qt's own connection, whether anyone owns the compositing manager's
// selection; no X11 application, no connection or a failed reply counts as no.
bool hasCompositingManager()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    auto* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // The manager owns the selection _NET_WM_CM_S<screen number>.
    std::string name = "_NET_WM_CM_S0";
    auto atomCookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str());
    auto* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    if (!atom)
        return false;
    auto* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    bool owned = owner && owner->owner != XCB_NONE;
    // Replies from xcb are malloc'd and belong to the caller; free also accepts the null left by a
    // failed request.
    std::free(owner);
    std::free(atom);
    return owned;
}

} // namespace wordloom
