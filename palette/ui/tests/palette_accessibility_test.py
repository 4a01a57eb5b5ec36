#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The floating palette of the running program as a screen reader meets it, through AT-SPI.

Usage: palette_accessibility_test.py WORDLOOM_EXECUTABLE (on a desktop, inside dbus-run-session, with
testsupport/ on PYTHONPATH)."""

import shutil
import sys
import unittest

import pyatspi
from wordloom_atspi import (Program, clipboard, descendants, is_enabled, keys, press, set_clipboard, wait_for,
                            xdotool)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "wordloom"
MODES = {
    "Smart Case": "Fix inconsistent capitalization while protecting brands and links",
    "Title Case": "Capitalize significant words for titles",
    "UPPERCASE": "Convert to uppercase",
    "lowercase": "Convert to lowercase",
}


def buttons(root):
    return {node.name: node for node in descendants(root) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}


class PaletteThroughAccessibility(unittest.TestCase):
    def setUp(self):
        self.program = Program(PROGRAM).start(expect_tray=False)

    def tearDown(self):
        self.program.stop()
        shutil.rmtree(self.program.home, ignore_errors=True)

    def open_palette(self):
        self.assertEqual(self.program.run("--action", "palette"), 0)
        application = self.program.application
        return wait_for(lambda: application() and "Title Case" in buttons(application()) and buttons(application()))

    def test_each_mode_is_named_by_its_title_and_described_by_its_help_and_pressing_one_converts(self):
        set_clipboard("the wind in the willows")
        found = self.open_palette()
        self.assertTrue(found, "the palette did not open")
        for title, hint in MODES.items():
            self.assertIn(title, found)
            self.assertEqual(found[title].description, hint)
            self.assertTrue(is_enabled(found[title]), title)
        self.assertIn("Close", found)
        self.assertNotIn("Capitalize Words", found)

        press(found["Title Case"])
        self.assertTrue(wait_for(lambda: clipboard() == "The Wind in the Willows"), clipboard())
        self.assertTrue(wait_for(lambda: "Title Case" not in buttons(self.program.application())),
                        "the palette stayed open")

    def test_a_keyboard_user_reaches_each_mode_with_tab_and_presses_it(self):
        # The focus starts on the first mode; Tab walks the modes in their order.
        cases = [
            (("Tab", "Tab", "Return"), "THE WIND IN THE WILLOWS"),
            (("Tab", "Tab", "Tab", "space"), "the wind in the willows"),
        ]
        for typed, expected in cases:
            with self.subTest(typed=typed):
                set_clipboard("The Wind in the willows")
                self.assertTrue(self.open_palette(), "the palette did not open")
                palette = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Wordloom$"))
                self.assertTrue(wait_for(lambda: xdotool("getactivewindow") in (palette or "").split()),
                                "the palette does not have the keyboard")
                keys(*typed)
                self.assertTrue(wait_for(lambda: clipboard() == expected), clipboard())

    def test_without_text_the_modes_are_there_but_disabled(self):
        set_clipboard(b"\x89PNG\r\n", "image/png")
        found = self.open_palette()
        self.assertTrue(found, "the palette did not open")
        for title in MODES:
            self.assertFalse(is_enabled(found[title]), title)
        self.assertIn("How to Use In-Place Transforms\u2026", found)


if __name__ == "__main__":
    unittest.main()
