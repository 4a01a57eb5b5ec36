#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A native window for the Wayland labs: a GTK entry under a large label, on the toolkit's
Wayland backend unless GDK_BACKEND says otherwise. Reports on standard output, one line each:
"ready", "focus in", "focus out" and "text <percent-encoded entry text>" after every change.

  native-window.py TITLE ENTRY-TEXT [LABEL-TEXT]
"""
import os
import sys
import warnings
import urllib.parse

os.environ.setdefault('GDK_BACKEND', 'wayland')
warnings.simplefilter('ignore', DeprecationWarning)
import gi  # noqa: E402

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk, Pango  # noqa: E402


def report(line):
    print(line, flush=True)


title, text = sys.argv[1], sys.argv[2]
label_text = sys.argv[3] if len(sys.argv) > 3 else ''
# Focusing the entry must not select its text (and so set the primary selection) by itself.
Gtk.Settings.get_default().set_property('gtk-entry-select-on-focus', False)
window = Gtk.Window(title=title)
window.set_default_size(1000, 400)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
label = Gtk.Label(label=label_text)
label.override_font(Pango.FontDescription('DejaVu Sans Bold 44'))
entry = Gtk.Entry()
entry.set_text(text)
entry.override_font(Pango.FontDescription('DejaVu Sans 24'))
box.pack_start(label, True, True, 0)
box.pack_start(entry, False, False, 0)
window.add(box)
entry.connect('changed', lambda _: report('text ' + urllib.parse.quote(entry.get_text())))
# The compositor's word on which window is in front (its activated state): a seat without a
# keyboard gives no key focus to report.
focused = [False]


def state_changed(_window, event):
    now = bool(event.new_window_state & Gdk.WindowState.FOCUSED)
    if now != focused[0]:
        focused[0] = now
        report('focus in' if now else 'focus out')
    return False


window.connect('window-state-event', state_changed)
window.connect('destroy', Gtk.main_quit)
window.show_all()
entry.grab_focus()
report('ready')
Gtk.main()
