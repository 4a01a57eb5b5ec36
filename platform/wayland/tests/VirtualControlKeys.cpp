// SPDX-License-Identifier: MIT
// Ctrl with a key, typed on a wlroots compositor through the same virtual keyboard Wordloom
// types with, for the tests of the labs. Usage: virtual-control-keys EVDEV-CODE...
#include "platform/wayland/VirtualKeyboardKeystrokePoster.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    auto keyboard = wordloom::VirtualKeyboardKeystrokePoster::connect();
    if (!keyboard) {
        std::fputs("virtual-control-keys: no virtual keyboard on this display\n", stderr);
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        if (!keyboard->sendControlChord(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 0))))
            return 1;
    }
    return 0;
}
