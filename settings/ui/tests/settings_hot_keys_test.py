# SPDX-License-Identifier: MIT
"""The global hot keys around shortcut recording in the running program: off while a row
records, on with the new chord afterwards, and the failure line for a chord another client
holds."""

import subprocess
import sys
import time
import unittest

import pyatspi
from wordloom_atspi import Program, clipboard, keys, press, set_clipboard, wait_for, xdotool

EXECUTABLE = sys.argv.pop(1)
# Another X client that holds a key combination, as a desktop's own shortcut would.
GRAB_HOLDER = sys.argv.pop(1)


class HotKeysWhileRecordingTest(unittest.TestCase):
    CAPTURE_FAILED = "The screen capture shortcut could not be registered because another app may be using it."

    def setUp(self):
        self.program = Program(EXECUTABLE).start()
        self.settings = self.program.open_settings_from_menu()
        self.title_case = self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Title Case")

    def tearDown(self):
        self.program.stop()

    def program_windows(self):
        found = xdotool("search", "--onlyvisible", "--classname", "wordloom")
        return set(found.split("\n")) if found else set()

    def test_the_palette_chord_records_instead_of_opening_the_palette(self):
        before = self.program_windows()
        press(self.title_case)
        keys("ctrl+alt+super+t")
        time.sleep(0.5)
        self.assertEqual(self.program_windows(), before)
        self.assertIsNone(self.program.stored_chord("shortcut.titleCase"))
        keys("Escape")

    def test_a_recorded_chord_works_system_wide_at_once(self):
        press(self.title_case)
        keys("ctrl+alt+y")
        self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == (16, 0x1800), 5))
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Close Settings"))
        set_clipboard("hello wide world")
        keys("ctrl+alt+y")
        self.assertTrue(wait_for(lambda: clipboard() == "Hello Wide World", 5), clipboard())

    def test_closing_the_window_while_recording_brings_the_hot_keys_back(self):
        press(self.title_case)
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Close Settings"))
        self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))
        set_clipboard("back again")
        keys("shift+super+t")
        self.assertTrue(wait_for(lambda: clipboard() == "Back Again", 5), clipboard())

    def test_a_chord_another_client_holds_shows_its_line_until_a_free_one_is_chosen(self):
        # Shift+Super+2, the capture default, held before Wordloom starts. While it is held the
        # X server hands that combination to its holder alone, so it can only come from the store.
        self.program.stop()
        holder = subprocess.Popen([GRAB_HOLDER, "0x32", "0x41"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)
        try:
            self.assertEqual(holder.stdout.readline().strip(), "grabbed")
            self.program.start()
            self.settings = self.program.open_settings_from_menu()
            line = self.program.wait_find(pyatspi.ROLE_LABEL, self.CAPTURE_FAILED, timeout=5)
            self.assertIsNotNone(line)
            shown = [name for name in self.program.labels(self.settings) if "could not be registered" in name]
            self.assertEqual(shown, [self.CAPTURE_FAILED])

            press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Capture Text from Screen"))
            keys("ctrl+alt+c")
            self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_LABEL, self.CAPTURE_FAILED), 5))
            self.assertEqual(self.program.stored_chord("shortcut.screenCapture"), (8, 0x1800))
        finally:
            holder.stdin.close()
            holder.stdout.close()
            holder.wait(5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
