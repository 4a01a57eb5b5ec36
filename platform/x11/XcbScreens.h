// SPDX-License-Identifier: MIT
#pragma once

struct xcb_connection_t;
struct xcb_screen_t;

namespace wordloom {

// The screen a connection was opened for; none when the server has no such screen.
xcb_screen_t* xcbScreenNumbered(xcb_connection_t* connection, int screenNumber);

} // namespace wordloom
