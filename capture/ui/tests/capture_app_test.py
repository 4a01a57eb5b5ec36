#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The running program, as a user meets it: another window shows text, the capture is started
the way a desktop shortcut starts it (wordloom --action capture), the pointer drags over the
text, and while the status message says "Text copied" (read through AT-SPI, as a screen
reader reads it) another client reads that text from the clipboard. The tray icon is in the
panel before and after.

Usage: capture_app_test.py WORDLOOM_EXECUTABLE CAPTURE_TEXT_WINDOW (on a desktop with a tray,
inside dbus-run-session, with testsupport/ on PYTHONPATH)."""

import subprocess
import sys
import time
import unittest

from wordloom_atspi import Program, clipboard, find, wait_for, xdotool

PROGRAM = sys.argv.pop(1)
TEXT_WINDOW = sys.argv.pop(1)
LINES = ["Meeting moved to 3:30 PM", "Room B-204, see https://wordloom.org/x"]


def shown_tray_icons():
    """The Wordloom icons on the screen in the panel's tray (a hidden one is still in the tree)."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, timeout=10).stdout
    icons = [line.split()[0] for line in tree.splitlines() if '"Wordloom": ("wordloom" "Wordloom")  22x22' in line]
    return [icon for icon in icons if "IsViewable" in subprocess.run(
        ["xwininfo", "-id", icon], capture_output=True, text=True, timeout=10).stdout]


class CaptureFromTheRunningProgram(unittest.TestCase):
    def setUp(self):
        self.window = subprocess.Popen([TEXT_WINDOW, "17", *LINES], stdout=subprocess.PIPE, text=True)
        self.program = Program(PROGRAM).start()

    def tearDown(self):
        self.program.stop()
        self.window.terminate()
        self.window.wait()

    def text_area(self):
        """Where the other window shows its text: x, y, width, height in pixels."""
        while True:
            line = self.window.stdout.readline()
            self.assertTrue(line, "the text window ended")
            if line.startswith("text "):
                return [int(value) for value in line.split()[1:5]]

    def drag_over(self, x, y, width, height):
        left, top, right, bottom = x - 10, y - 8, x + width + 10, y + height + 8
        xdotool("mousemove", str(left), str(top))
        time.sleep(0.1)
        xdotool("mousedown", "1")
        for step in range(1, 7):
            xdotool("mousemove", str(left + (right - left) * step // 6), str(top + (bottom - top) * step // 6))
            time.sleep(0.03)
        xdotool("mouseup", "1")

    def test_the_dragged_text_is_on_the_clipboard_while_text_copied_shows(self):
        area = self.text_area()
        self.assertIsNotNone(self.program.tray_icon, "no tray icon")
        icons = wait_for(shown_tray_icons, 10)
        self.assertEqual(len(icons or []), 1, "not one icon in the tray")

        action = subprocess.Popen([PROGRAM, "--action", "capture"], env=self.program.environment)
        overlay = wait_for(lambda: find(self.program.application(), "Capture Text from Screen"), 10)
        self.assertIsNotNone(overlay, "the selection overlay did not open")
        self.drag_over(*area)

        message = wait_for(lambda: find(self.program.application(), "Text copied", showing=True), 10, 0.02)
        self.assertIsNotNone(message, "no \"Text copied\" message")
        self.assertEqual(clipboard(), "\n".join(LINES))
        self.assertEqual(action.wait(30), 0)
        time.sleep(0.5)
        self.assertEqual(shown_tray_icons(), icons, "the tray icon left the panel")


if __name__ == "__main__":
    unittest.main(verbosity=2)
