// SPDX-License-Identifier: MIT
// Another program that holds a global key combination, as a desktop's own shortcut does:
//   x11_grab_holder KEY MODIFIERS
// grabs every keycode of KEY (a keysym number, or keycode=N for one keycode) under exactly the
// X modifier mask MODIFIERS (numbers take 0x for hex) on the root window, says "grabbed" or
// "refused" on standard output, and keeps the grab until its standard input is closed. Each
// press the grab brings it is told as "pressed KEYCODE", so a test can see the key arrived.
#include "testsupport/XcbClient.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string_view>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: x11_grab_holder KEY MODIFIERS\n", stderr);
        return 2;
    }
    std::string_view key = argv[1];
    std::string_view const keycodePrefix = "keycode=";
    auto modifiers = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 0));

    wordloom::testing::XcbClient const client;
    if (!client.connected())
        return 1;
    auto* connection = client.connection();
    auto const root = client.root();

    auto* symbols = xcb_key_symbols_alloc(connection);
    wordloom::xcb::Reply<xcb_keycode_t> keycodes;
    if (key.starts_with(keycodePrefix)) {
        keycodes.reset(static_cast<xcb_keycode_t*>(std::calloc(2, sizeof(xcb_keycode_t))));
        keycodes.get()[0]
            = static_cast<xcb_keycode_t>(std::strtoul(argv[1] + keycodePrefix.size(), nullptr, 0));
    } else {
        keycodes.reset(xcb_key_symbols_get_keycode(
            symbols, static_cast<xcb_keysym_t>(std::strtoul(argv[1], nullptr, 0))));
    }
    bool grabbed = keycodes && keycodes.get()[0] != XCB_NO_SYMBOL;
    for (auto* code = keycodes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        auto cookie = xcb_grab_key_checked(
            connection, 0, root, modifiers, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (wordloom::xcb::Reply<xcb_generic_error_t> error { xcb_request_check(connection, cookie) })
            grabbed = false;
    }
    std::puts(grabbed ? "grabbed" : "refused");
    std::fflush(stdout);

    std::array<pollfd, 2> watched { { { STDIN_FILENO, POLLIN, 0 },
        { xcb_get_file_descriptor(connection), POLLIN, 0 } } };
    for (;;) {
        while (wordloom::xcb::Reply<xcb_generic_event_t> event { xcb_poll_for_event(connection) }) {
            if ((event->response_type & ~0x80) == XCB_KEY_PRESS) {
                std::printf("pressed %u\n", reinterpret_cast<xcb_key_press_event_t*>(event.get())->detail);
                std::fflush(stdout);
            }
        }
        if (xcb_connection_has_error(connection) || poll(watched.data(), watched.size(), -1) < 0)
            break;
        char buffer[64];
        if (watched[0].revents != 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            break;
    }
    xcb_key_symbols_free(symbols);
    return 0;
}
