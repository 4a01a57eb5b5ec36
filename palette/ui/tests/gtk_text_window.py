#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A text window of another program and another toolkit: a GTK entry holding the given text. It
# reports its text on standard output after every change, one percent-encoded line each.
# Usage: gtk_text_window.py TITLE TEXT [read-only]
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title, text = sys.argv[1], sys.argv[2]
# Focusing the window must not select (and so claim PRIMARY) by itself.
Gtk.Settings.get_default().set_property("gtk-entry-select-on-focus", False)
window = Gtk.Window(title=title)
entry = Gtk.Entry()
entry.set_text(text)
entry.set_editable(sys.argv[3:] != ["read-only"])
entry.connect("changed", lambda _: print("text " + urllib.parse.quote(entry.get_text()), flush=True))
window.add(entry)
window.set_default_size(420, 40)
window.connect("destroy", Gtk.main_quit)
window.show_all()
print("ready", flush=True)
Gtk.main()
