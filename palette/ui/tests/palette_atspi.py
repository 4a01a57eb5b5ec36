#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The floating palette of the running program as a screen reader meets it, through AT-SPI.

Usage: palette_atspi.py WORDLOOM_EXECUTABLE (on a desktop, inside dbus-run-session)."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "wordloom"
MODES = {
    "Smart Case": "Fix inconsistent capitalization while protecting brands and links",
    "Title Case": "Capitalize significant words for titles",
    "UPPERCASE": "Convert to uppercase",
    "lowercase": "Convert to lowercase",
}


def wait_for(condition, timeout=10.0, step=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def buttons(root):
    return {node.name: node for node in descendants(root) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON}


def press(node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index).lower() in ("press", "click"):
            action.doAction(index)
            return
    raise AssertionError("%s cannot be pressed" % node.name)


class PaletteThroughAccessibility(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.home, ".config", "wordloom"))
        with open(os.path.join(self.home, ".config", "wordloom", "defaults.json"), "w") as file:
            json.dump({"onboardingCompletedV11": True}, file)
        self.environment = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                                XDG_RUNTIME_DIR=self.home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                QT_ACCESSIBILITY="1")
        self.process = subprocess.Popen([PROGRAM], env=self.environment)

    def tearDown(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.home, ignore_errors=True)

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def set_clipboard(self, text):
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def clipboard(self):
        return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True).stdout.decode()

    def open_palette(self):
        self.assertTrue(wait_for(self.application), "the program did not appear on the accessibility bus")
        subprocess.run([PROGRAM, "--action", "palette"], env=self.environment, check=True, timeout=20)
        return wait_for(lambda: self.application() and "Title Case" in buttons(self.application())
                        and buttons(self.application()))

    def test_each_mode_is_named_by_its_title_and_described_by_its_help_and_pressing_one_converts(self):
        self.set_clipboard("the wind in the willows")
        found = self.open_palette()
        self.assertTrue(found, "the palette did not open")
        for title, hint in MODES.items():
            self.assertIn(title, found)
            self.assertEqual(found[title].description, hint)
            self.assertTrue(found[title].getState().contains(pyatspi.STATE_ENABLED), title)
        self.assertIn("Close", found)
        self.assertNotIn("Capitalize Words", found)

        press(found["Title Case"])
        self.assertTrue(wait_for(lambda: self.clipboard() == "The Wind in the Willows"), self.clipboard())
        self.assertTrue(wait_for(lambda: "Title Case" not in buttons(self.application())),
                        "the palette stayed open")

    def test_without_text_the_modes_are_there_but_disabled(self):
        subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-i"], input=b"\x89PNG\r\n",
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found = self.open_palette()
        self.assertTrue(found, "the palette did not open")
        for title in MODES:
            self.assertFalse(found[title].getState().contains(pyatspi.STATE_ENABLED), title)
        self.assertIn("How to Use Services\u2026", found)


if __name__ == "__main__":
    unittest.main()
