// SPDX-License-Identifier: MIT
// Presses keys in a headless KWin through its fake-input protocol, as a keyboard would: each
// argument is a chord of evdev key codes joined by '+', pressed in order and released in
// reverse. Usage: kwin-fake-keys 42+125+20 ...
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Connects to the Wayland display, finds the fake-input global in the registry and plays the
// chords given as arguments one after another. The registry listener fills this pointer during the
// first roundtrip, and key() sends through it, so no key may go out before main has checked that
// it is set. A missing display or interface ends the program with status 1.
org_kde_kwin_fake_input* fakeInput = nullptr;

void global(void*, wl_registry* registry, std::uint32_t name, char const* interface, std::uint32_t version)
{
    // Binding a higher version than the compositor advertises is a protocol error, so an older one
    // is passed over and the pointer stays null.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemove(void*, wl_registry*, std::uint32_t) { }

wl_registry_listener const registryListener { global, globalRemove };

std::vector<std::uint32_t> codesOf(std::string const& chord)
{
    std::vector<std::uint32_t> codes;
    std::stringstream parts(chord);
    std::string part;
    // Base 0 lets a code be decimal or hexadecimal: "42" and "0x2a" both give 42. Text that is no
    // number gives 0.
    while (std::getline(parts, part, '+'))
        codes.push_back(static_cast<std::uint32_t>(std::strtoul(part.c_str(), nullptr, 0)));
    return codes;
}

void key(wl_display* display, std::uint32_t code, bool pressed)
{
    org_kde_kwin_fake_input_keyboard_key(fakeInput, code, pressed ? 1 : 0);
    // The roundtrip sends the request and waits until the compositor has processed it; the pause
    // then keeps successive key events apart in time.
    wl_display_roundtrip(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

} // namespace

int main(int argc, char** argv)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("kwin-fake-keys: no Wayland display\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    // Listener callbacks run only while events are dispatched, so fakeInput is still null before
    // this.
    wl_display_roundtrip(display);
    if (!fakeInput) {
        std::fputs("kwin-fake-keys: the compositor offers no fake input (version 4)\n", stderr);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "Wordloom tests", "keys for a test");
    wl_display_roundtrip(display);
    for (int i = 1; i < argc; ++i) {
        auto codes = codesOf(argv[i]);
        for (auto code : codes)
            key(display, code, true);
        // For 42+125+20 the releases go 20, 125, 42, so the modifiers stay down until the last key
        // is up.
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            key(display, *it, false);
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
