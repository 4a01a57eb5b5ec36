// SPDX-License-Identifier: MIT
#include "platform/x11/XcbScreens.h"

#include <xcb/xcb.h>

namespace wordloom {

// Walks the setup's screen list until it runs out: with two screens, number 2 brings rem to 0 and
// yields null.
xcb_screen_t* xcbScreenNumbered(xcb_connection_t* connection, int screenNumber)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data : nullptr;
}

} // namespace wordloom
