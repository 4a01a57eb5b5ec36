#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The welcome guide of the running program as a screen reader meets it, through AT-SPI.

Usage: welcome_guide_accessibility_test.py WORDLOOM_EXECUTABLE (on a desktop, inside dbus-run-session, with
testsupport/ on PYTHONPATH)."""

import shutil
import subprocess
import sys
import unittest

import pyatspi
from wordloom_atspi import Program, clipboard, descendants, find, names, press, text_of, wait_for, xdotool

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "wordloom"
TITLE = "Welcome to Wordloom"


def guide(program, timeout=10.0):
    """The guide's window among the program's top-level windows."""
    def window():
        app = program.application()
        if app is None:
            return None
        for index in range(app.childCount):
            child = app.getChildAtIndex(index)
            if child is not None and child.name == TITLE:
                return child
        return None
    return wait_for(window, timeout)


class WelcomeGuideThroughAccessibility(unittest.TestCase):
    def setUp(self):
        self.home = None
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.stop()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)

    def start(self, expect_tray=False):
        """A start over the home of the starts before it, with the guide's motion reduced."""
        program = Program(PROGRAM, home=self.home, extra_environment={"WORDLOOM_REDUCE_MOTION": "1"},
                          onboarded=False)
        self.home = program.home
        self.programs.append(program)
        return program.start(expect_tray=expect_tray)

    def step(self, window, number):
        self.assertTrue(wait_for(lambda: find(window, "Step %d of 4" % number)), "not on step %d" % number)

    def test_pages_as_assistive_technology_reads_them_and_finishing_is_remembered(self):
        program = self.start()
        window = guide(program)
        self.assertIsNotNone(window, "the guide did not open at the first start")

        # Page 0: a heading, rows read as one element each, no decorations, no Back.
        self.step(window, 1)
        self.assertIn(TITLE, names(window, pyatspi.ROLE_HEADING))
        self.assertIsNotNone(find(window, "Instant Text Formatting, Convert text to Smart Case, Title Case, "
                                          "UPPERCASE, lowercase, and Capitalize Words."))
        row = find(window, "Work Anywhere, Format text using the tray, floating palette, or in-place transforms.")
        self.assertIsNotNone(row)
        self.assertEqual(row.childCount, 0)
        self.assertIsNotNone(find(window, "All text processing happens locally on your computer."))
        self.assertIsNone(find(window, "Back"))
        self.assertEqual([node for node in descendants(window)
                          if node.getRole() in (pyatspi.ROLE_IMAGE, pyatspi.ROLE_ICON)], [])
        press(find(window, "Continue", pyatspi.ROLE_PUSH_BUTTON))

        # Page 1: the live sample.
        self.step(window, 2)
        self.assertIsNotNone(find(window, "Back", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIn("Try Wordloom", names(window, pyatspi.ROLE_HEADING))
        sample = find(window, "Original Text", pyatspi.ROLE_TEXT)
        self.assertEqual(text_of(sample), "welcome to acme llc and the mac app store")
        # The headline above it is called "Result" too; the result itself has the text.
        result = [node for node in descendants(window) if node.name == "Result" and node.get_text_iface()][0]
        self.assertEqual(text_of(result), "Welcome to acme LLC and the mac App Store")
        kinds = ["Smart Case", "Title Case", "UPPERCASE", "lowercase", "Capitalize Words"]

        def selected():
            return [kind for kind in kinds
                    if find(window, kind, pyatspi.ROLE_PUSH_BUTTON).getState().contains(pyatspi.STATE_SELECTED)]
        self.assertEqual(selected(), ["Smart Case"])
        press(find(window, "Title Case", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: selected() == ["Title Case"]))
        self.assertEqual(text_of(result), "Welcome to Acme LLC and the Mac App Store")

        press(find(window, "Copy Result", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: find(window, "Copied", pyatspi.ROLE_PUSH_BUTTON)))
        self.assertEqual(clipboard(), "Welcome to Acme LLC and the Mac App Store")
        self.assertTrue(wait_for(lambda: find(window, "Copy Result", pyatspi.ROLE_PUSH_BUTTON), timeout=4))
        self.assertNotIn("protectedTerms", program.defaults())
        press(find(window, "Continue", pyatspi.ROLE_PUSH_BUTTON))

        # Page 2: the palette illustration as one container, the palette shortcut.
        self.step(window, 3)
        self.assertIn("Ctrl+Alt+Super+T", names(window, pyatspi.ROLE_HEADING))
        original = find(window, "Example original text")
        self.assertEqual(text_of(original), "WELCOME TO ACME LLC")
        # One container holding exactly the three parts of the picture.
        illustration = original.parent
        self.assertEqual([illustration.getChildAtIndex(index).name for index in range(illustration.childCount)],
                         ["Example original text",
                          "Example palette showing Smart Case, Title Case, UPPERCASE, and lowercase",
                          "Example result"])
        self.assertEqual(text_of(find(illustration, "Example result")), "Welcome to Acme LLC")
        self.assertIsNotNone(find(window, "In-Place Transforms"))
        self.assertIsNotNone(find(window, "How to Use In-Place Transforms\u2026", pyatspi.ROLE_PUSH_BUTTON))
        self.assertIsNone(find(window, "Open Settings"))
        press(find(window, "Continue", pyatspi.ROLE_PUSH_BUTTON))

        # Page 3, and finishing.
        self.step(window, 4)
        self.assertIn("You're Ready!", names(window, pyatspi.ROLE_HEADING))
        self.assertIsNotNone(find(window, "Open Settings", pyatspi.ROLE_PUSH_BUTTON))
        press(find(window, "Start Using Wordloom", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: program.defaults().get("onboardingCompletedV11") is True))
        self.assertTrue(wait_for(lambda: guide(program, timeout=0) is None))
        self.assertIsNone(program.process.poll(), "finishing the guide ended the program")
        program.stop()

        # Without the guide, the tray icon is the program's only window.
        again = self.start(expect_tray=True)
        self.assertIsNone(guide(again, timeout=3), "a finished guide came back at the next start")

        # Settings can always bring it back.
        settings = again.open_settings_from_menu()
        press(wait_for(lambda: find(settings, "Show Welcome Guide", pyatspi.ROLE_PUSH_BUTTON)))
        reopened = guide(again)
        self.assertIsNotNone(reopened, "Show Welcome Guide did not open the guide")
        self.step(reopened, 1)

    def test_closing_the_window_does_not_finish_the_guide(self):
        program = self.start()
        self.assertIsNotNone(guide(program))
        window_id = xdotool("search", "--sync", "--name", "^%s$" % TITLE).split()[0]
        info = subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True, timeout=10).stdout
        geometry = {key: int(line.split(":")[1]) for line in info.splitlines()
                    for key, label in (("X", "Absolute upper-left X"), ("Y", "Absolute upper-left Y"),
                                       ("WIDTH", "Width")) if line.strip().startswith(label)}
        extents = subprocess.run(["xprop", "-id", window_id, "_NET_FRAME_EXTENTS"],
                                 capture_output=True, text=True, timeout=10).stdout
        left, right, top, bottom = [int(value) for value in extents.split("=")[1].split(",")]
        # The title bar's last button, at its right end.
        x = geometry["X"] + geometry["WIDTH"] + right - top // 2
        y = geometry["Y"] - top // 2
        self.assertIsNotNone(xdotool("mousemove", str(x), str(y), "click", "1"))
        self.assertTrue(wait_for(lambda: guide(program, timeout=0) is None), "the close button did not close it")
        self.assertIsNone(program.process.poll(), "closing the guide ended the program")
        self.assertNotIn("onboardingCompletedV11", program.defaults())
        program.stop()

        again = self.start()
        self.assertIsNotNone(guide(again), "a closed guide did not come back at the next start")


if __name__ == "__main__":
    unittest.main(verbosity=2)
