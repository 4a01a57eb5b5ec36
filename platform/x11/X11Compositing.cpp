// SPDX-License-Identifier: MIT
#include "platform/x11/X11Compositing.h"

#include "platform/x11/Xcb.h"

namespace wordloom {

// Looks up the compositing manager's selection and reports whether some window owns it; without a
// Qt X connection, an atom or a reply the answer is false.
bool hasCompositingManager()
{
    auto* connection = xcb::qtConnection();
    if (!connection)
        return false;
    // The manager owns the selection _NET_WM_CM_S<screen number>.
    auto const atom = xcb::internAtom(connection, "_NET_WM_CM_S0");
    if (atom == XCB_NONE)
        return false;
    xcb::Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace wordloom
