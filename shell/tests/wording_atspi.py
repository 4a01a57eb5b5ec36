#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every window of the running program, as a screen reader reads it, speaks of a Linux desktop:
no name or description in the welcome guide (all four pages), Settings, the terms sheet, the
palette, the alerts, the capture's status message or the tray menu names a Mac, its menu bar
keys or its settings.

Usage: wording_atspi.py WORDLOOM_EXECUTABLE (on a desktop, inside dbus-run-session, with
testsupport/ on PYTHONPATH)."""

import re
import shutil
import sys
import time
import unittest

import pyatspi
from wordloom_atspi import (FocusedMenuItems, Program, descendants, find, keys, open_tray_menu, press,
                            set_clipboard, wait_for, xdotool)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "wordloom"

# Words and glyphs of another desktop. "Option" and "Command" only as whole words: "Options"
# and "command-line" are fine.
FOREIGN = re.compile(r"\bMac\b|macOS|System Settings|App Store|\bCommand\b|\bOption\b|[\u2318\u2325\u2303]")

# The user's own data is not wording: the welcome guide's editable sample and what it becomes,
# and the rows of the protected terms (the default terms include "macOS" and "App Store",
# which people do write). The sample's name is still read; a term row is nothing but its term.
SAMPLE_TEXT_ROLES = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
TERM_ROLES = (pyatspi.ROLE_TABLE_CELL,)


def foreign_words(root, where):
    """Each name or description below root that uses a word of another desktop."""
    found = []
    for node in descendants(root):
        try:
            texts = [node.name, node.description]
            role = node.getRole()
        except Exception:  # a node that went away while we walked
            continue
        if role in TERM_ROLES:
            continue
        if role in SAMPLE_TEXT_ROLES:
            texts = texts[:1]
        for text in texts:
            if text and FOREIGN.search(text):
                found.append("%s: %s %r" % (where, node.getRoleName(), text))
    return found


def top_levels(program):
    app = program.application()
    return [app.getChildAtIndex(index) for index in range(app.childCount)] if app else []


def window_named(program, name, timeout=10.0):
    return wait_for(lambda: next((w for w in top_levels(program) if w is not None and w.name == name), None),
                    timeout)


def window_holding(program, name, timeout=10.0):
    """The top-level window that holds a showing node of this name."""
    def search():
        for window in top_levels(program):
            if window is not None and find(window, name, showing=True):
                return window
        return None
    return wait_for(search, timeout)


class WordingThroughAccessibility(unittest.TestCase):
    def setUp(self):
        # The guide of a first start is a window of the same class as the tray icon: the icon
        # is looked for once the guide has gone.
        self.program = Program(PROGRAM, extra_environment={"WORDLOOM_REDUCE_MOTION": "1"},
                               onboarded=False).start(expect_tray=False)
        self.found = []

    def tearDown(self):
        self.program.stop()
        shutil.rmtree(self.program.home, ignore_errors=True)

    def walk(self, root, where):
        self.assertIsNotNone(root, "%s did not show" % where)
        self.found += foreign_words(root, where)

    def walk_help_alert(self, opened_from):
        alert = window_holding(self.program, "Transform Text in Place")
        self.walk(alert, "the in-place transforms' help from %s" % opened_from)
        press(find(alert, "OK", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: window_holding(self.program, "Transform Text in Place", 0) is None, 5))

    def walk_welcome_guide(self):
        guide = window_named(self.program, "Welcome to Wordloom")
        for page in range(1, 5):
            self.assertTrue(wait_for(lambda: find(guide, "Step %d of 4" % page)), "not on step %d" % page)
            self.walk(guide, "welcome guide page %d" % page)
            if page == 3:
                press(find(guide, "How to Use In-Place Transforms\u2026", pyatspi.ROLE_PUSH_BUTTON))
                self.walk_help_alert("the welcome guide")
            if page < 4:
                press(find(guide, "Continue", pyatspi.ROLE_PUSH_BUTTON))
        press(find(guide, "Open Settings", pyatspi.ROLE_PUSH_BUTTON))

    def walk_settings_and_terms_sheet(self):
        settings = self.program.window("Settings")
        self.walk(settings, "Settings")
        press(find(settings, "How to Use In-Place Transforms\u2026", pyatspi.ROLE_PUSH_BUTTON))
        self.walk_help_alert("Settings")
        press(find(settings, "Protected Terms", pyatspi.ROLE_PUSH_BUTTON))
        sheet = self.program.window("Protected Terms")
        self.walk(sheet, "the protected terms sheet")
        press(find(sheet, "Done", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: not find(sheet, "Done", pyatspi.ROLE_PUSH_BUTTON, showing=True), 5))
        press(find(settings, "Close Settings", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))

    def walk_tray_menu(self):
        icon = wait_for(lambda: xdotool("search", "--onlyvisible", "--classname", "wordloom"))
        self.program.tray_icon = icon.split("\n")[0] if icon else None
        with FocusedMenuItems() as focus:
            menu = open_tray_menu(self.program.tray_icon, focus).parent
        self.walk(menu, "the tray menu")
        self.assertIn("Quit Wordloom\tSuper+Q", [node.name for node in descendants(menu)], "not the tray menu")
        keys("Escape")

    def walk_palette(self):
        set_clipboard("the wind in the willows")
        self.assertEqual(self.program.run("--action", "palette"), 0)
        self.walk(window_holding(self.program, "Title Case"), "the palette with text")
        keys("Escape")
        set_clipboard(b"\x89PNG\r\n", "image/png")
        self.assertEqual(self.program.run("--action", "palette"), 0)
        palette = window_holding(self.program, "How to Use In-Place Transforms\u2026")
        self.walk(palette, "the palette without text")
        keys("Escape")

    def walk_capture_message(self):
        # An empty corner of the desktop: nothing to read, so the message says so.
        self.assertEqual(self.program.run("--action", "capture"), 0)
        time.sleep(1.0)
        xdotool("mousemove", "1200", "600", "mousedown", "1")
        xdotool("mousemove", "1300", "650")
        xdotool("mousemove", "1400", "700", "mouseup", "1")
        messages = ("No text detected", "Text copied", "Couldn't capture text")
        hud = wait_for(lambda: next((window_holding(self.program, m, 0) for m in messages
                                     if window_holding(self.program, m, 0)), None), 20)
        self.walk(hud, "the capture's status message")

    def test_no_window_names_another_desktops_things(self):
        self.walk_welcome_guide()
        self.walk_settings_and_terms_sheet()
        self.walk_tray_menu()
        self.walk_palette()
        self.walk_capture_message()
        self.assertEqual(self.found, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
