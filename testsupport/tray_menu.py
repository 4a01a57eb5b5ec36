#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Chooses an item of the running program's tray menu by its titles, for the display tests
written in C++.

Usage: tray_menu.py --start-bus
       tray_menu.py TRAY_ICON_WINDOW TITLE [SUBMENU_TITLE...]
Inside the test's own session bus; the program must have joined the accessibility bus
(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, started after --start-bus). Exit status 0 when the item
was chosen, 1 with the reason on stderr otherwise."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wordloom_atspi import choose_from_tray_menu, start_accessibility_bus  # noqa: E402


def main(arguments):
    if arguments == ["--start-bus"]:
        start_accessibility_bus()
        return 0
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        choose_from_tray_menu(arguments[0], *arguments[1:])
    except AssertionError as error:
        print("tray_menu.py: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
