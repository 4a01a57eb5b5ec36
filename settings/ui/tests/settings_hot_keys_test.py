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

TITLE_CASE_Y = (16, 0x1800)

EXECUTABLE = sys.argv.pop(1)
# Another X client that holds a key combination, as a desktop's own shortcut would.
GRAB_HOLDER = sys.argv.pop(1)


def hold_keys(chord):
    """Another program (GRAB_HOLDER) holding a chord: yields once it has it."""
    holder = subprocess.Popen([GRAB_HOLDER, *chord], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    assert holder.stdout.readline().strip() == "grabbed", "the other client could not take %s" % (chord,)
    return holder


def release_keys(holder):
    holder.stdin.close()
    holder.stdout.close()
    holder.wait(5)


class HotKeysWhileRecordingTest(unittest.TestCase):
    CAPTURE_FAILED = "The screen capture shortcut could not be registered because another app may be using it."
    TITLE_CASE_FAILED = "The Title Case shortcut could not be registered because another app may be using it."

    def setUp(self):
        self.program = Program(EXECUTABLE).start()
        self.settings = self.program.open_settings_from_menu()
        self.title_case = self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Title Case")

    def tearDown(self):
        self.program.stop()

    def program_windows(self):
        found = xdotool("search", "--onlyvisible", "--classname", "wordloom")
        return set(found.split("\n")) if found else set()

    def record_title_case_as_ctrl_alt_y(self):
        press(self.title_case)
        keys("ctrl+alt+y")
        self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == TITLE_CASE_Y, 5))

    def failure_lines(self):
        return [name for name in self.program.labels(self.settings) if "could not be registered" in name]

    def test_the_palette_chord_records_instead_of_opening_the_palette(self):
        before = self.program_windows()
        press(self.title_case)
        keys("ctrl+alt+super+t")
        time.sleep(0.5)
        self.assertEqual(self.program_windows(), before)
        self.assertIsNone(self.program.stored_chord("shortcut.titleCase"))
        # The same way of typing reaches the recorder: the chord after it is recorded.
        keys("ctrl+alt+y")
        self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == TITLE_CASE_Y, 5))
        self.assertEqual(self.program_windows(), before)

    def test_holding_a_just_recorded_chord_does_not_run_it(self):
        set_clipboard("held down")
        press(self.title_case)
        self.assertIsNotNone(xdotool("keydown", "ctrl+alt+y"))
        try:
            self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == TITLE_CASE_Y, 5))
            # Held past the server's repeat delay, so the key repeats meanwhile.
            time.sleep(1.5)
        finally:
            self.assertIsNotNone(xdotool("keyup", "ctrl+alt+y"))
        time.sleep(0.5)
        self.assertEqual(clipboard(), "held down")
        # Once the keys are up, the new chord works.
        keys("ctrl+alt+y")
        self.assertTrue(wait_for(lambda: clipboard() == "Held Down", 5), clipboard())

    def test_a_chord_another_client_holds_is_recorded_and_shows_its_line_at_once(self):
        # Control+Alt+C, taken by another client while Wordloom runs: its grab would eat the
        # keys before the recorder saw them.
        holder = hold_keys(["0x63", "0xC"])
        try:
            press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Capture Text from Screen"))
            keys("ctrl+alt+c")
            self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.screenCapture") == (8, 0x1800), 5))
            self.assertTrue(wait_for(lambda: self.failure_lines() == [self.CAPTURE_FAILED], 5), self.failure_lines())
            self.assertFalse(self.program.find(pyatspi.ROLE_PUSH_BUTTON, "Type Shortcut"))
        finally:
            release_keys(holder)

    def test_a_chord_lost_to_a_new_keyboard_layout_shows_its_line(self):
        self.record_title_case_as_ctrl_alt_y()
        self.assertTrue(wait_for(lambda: self.failure_lines() == [], 5), self.failure_lines())
        # Keycode 52 types Z here and Y in the German layout; another client holds it with
        # Control+Alt before the layout changes.
        holder = hold_keys(["keycode=52", "0xC"])
        try:
            self.assertEqual(subprocess.run(["setxkbmap", "de"], timeout=10).returncode, 0)
            self.assertTrue(wait_for(lambda: self.failure_lines() == [self.TITLE_CASE_FAILED], 5),
                            self.failure_lines())
        finally:
            release_keys(holder)
            subprocess.run(["setxkbmap", "us"], timeout=10)

    def test_a_recorded_chord_works_system_wide_at_once(self):
        self.record_title_case_as_ctrl_alt_y()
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
        holder = hold_keys(["0x32", "0x41"])
        try:
            self.program.start()
            self.settings = self.program.open_settings_from_menu()
            line = self.program.wait_find(pyatspi.ROLE_LABEL, self.CAPTURE_FAILED, timeout=5)
            self.assertIsNotNone(line)
            self.assertEqual(self.failure_lines(), [self.CAPTURE_FAILED])

            press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Capture Text from Screen"))
            keys("ctrl+alt+c")
            self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_LABEL, self.CAPTURE_FAILED), 5))
            self.assertEqual(self.program.stored_chord("shortcut.screenCapture"), (8, 0x1800))
        finally:
            release_keys(holder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
