#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Keys for a headless GNOME Shell lab, through mutter's own remote-desktop interface.

  mutter-input.py hold            keeps a virtual keyboard on the seat until ended
  mutter-input.py key CODE[+CODE] presses evdev key codes in order, releases them in reverse
"""
import os
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()


def pause(milliseconds):
    GLib.timeout_add(milliseconds, loop.quit)
    loop.run()


def started_session():
    name = 'org.gnome.Mutter.RemoteDesktop'
    manager = dbus.Interface(bus.get_object(name, '/org/gnome/Mutter/RemoteDesktop'), name)
    session = dbus.Interface(bus.get_object(name, manager.CreateSession()), name + '.Session')
    session.Start()
    # The seat learns of the new device a moment after the session starts.
    pause(800)
    return session


def press(session, chord):
    codes = [int(code, 0) for code in chord.split('+')]
    for code in codes:
        session.NotifyKeyboardKeycode(dbus.UInt32(code), True)
        pause(20)
    for code in reversed(codes):
        session.NotifyKeyboardKeycode(dbus.UInt32(code), False)
        pause(20)


def main(arguments):
    session = started_session()
    if arguments[0] == 'hold':
        # A first key makes the virtual keyboard the seat's keyboard (Left Shift types nothing).
        press(session, '42')
        open(os.path.join(os.environ['XDG_RUNTIME_DIR'], 'keyboard.ready'), 'w').close()
        loop.run()
    elif arguments[0] == 'key':
        for chord in arguments[1:]:
            press(session, chord)
        pause(150)
        session.Stop()
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
