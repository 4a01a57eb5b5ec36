# SPDX-License-Identifier: MIT
"""The Settings window of the running program, driven as a user and assistive technology
drive it: controls found by role and accessible name, keys pressed on the X server."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from wordloom_atspi import (Program, clipboard, descendants, is_checked, is_enabled, is_showing, keys, press,
                            set_clipboard, wait_for, xdotool)

EXECUTABLE = sys.argv.pop(1)

# Accessible name, stored key, value for a new user.
TOGGLES = [
    ("Launch Wordloom at login", "launchAtLogin", False),
    ("Automatically clear formatting from the clipboard", "clipboard.automaticallyClearFormatting", False),
    ("Apply Smart Case when captured text is ALL CAPS", "smartCaseAllCapsScreenCapture", False),
    ("Preserve protected terms", "smartCase.preserveProtectedTerms", True),
    ("Preserve URLs", "smartCase.preserveURLs", True),
    ("Preserve email addresses", "smartCase.preserveEmails", True),
    ("Preserve file paths", "smartCase.preserveFilePaths", True),
    ("Preserve hashtags and mentions", "smartCase.preserveHashtagsAndMentions", True),
    ("Correct all-uppercase prose", "smartCase.correctAllUppercaseProse", True),
]


def client_frame(window):
    """(x, y, width, height) of a window's content on the screen, in pixels."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, timeout=10).stdout
    field = lambda name: int(info.split(name + ":")[1].split()[0])
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))


def work_area():
    """(x, y, width, height) of the screen without the panel, as the window manager gives it."""
    values = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True, text=True,
                            timeout=10).stdout.split("=")[1].split(",")
    return tuple(int(value) for value in values[:4])


def visible_window(title):
    found = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^%s$" % title), 10)
    return found.split("\n")[0] if found else None


class SettingsWindowTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(EXECUTABLE).start()
        self.settings = self.program.open_settings_from_menu()

    def tearDown(self):
        self.program.stop()

    def general_help(self):
        for node in descendants(self.settings):
            if node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith("Automatically Clear Formatting replaces"):
                return node.name
        return None

    def test_every_toggle_is_stored_at_once_and_survives_a_restart(self):
        for name, key, initial in TOGGLES:
            toggle = self.program.wait_find(pyatspi.ROLE_CHECK_BOX, name)
            self.assertIsNotNone(toggle, name)
            self.assertEqual(is_checked(toggle), initial, name)
            press(toggle)
            self.assertTrue(wait_for(lambda: self.program.defaults().get(key) is (not initial), 5), key)
        autostart = os.path.join(self.program.home, ".config", "autostart", "org.wordloom.Wordloom.desktop")
        self.assertTrue(os.path.exists(autostart))

        self.program.stop()
        self.program.start()
        self.settings = self.program.open_settings_from_menu()
        for name, key, initial in TOGGLES:
            toggle = self.program.wait_find(pyatspi.ROLE_CHECK_BOX, name)
            self.assertEqual(is_checked(toggle), not initial, name)

    def test_show_welcome_guide_opens_the_guide(self):
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Show Welcome Guide"))
        self.assertIsNotNone(self.program.window("Welcome to Wordloom"))

    def scroll_bar(self):
        for node in descendants(self.settings):
            if node.getRole() == pyatspi.ROLE_SCROLL_BAR and is_showing(node):
                return node.queryValue()
        return None

    def test_one_window_of_fixed_size_kept_with_its_scroll_position(self):
        self.program.open_settings_from_menu()
        windows = xdotool("search", "--onlyvisible", "--name", "^Settings$").split("\n")
        self.assertEqual(len(windows), 1)
        self.assertIn("520x680", xdotool("getwindowgeometry", windows[0]))
        self.scroll_bar().currentValue = 240

        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Close Settings"))
        self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))
        self.settings = self.program.open_settings_from_menu()
        self.assertEqual(len(xdotool("search", "--onlyvisible", "--name", "^Settings$").split("\n")), 1)
        self.assertEqual(self.scroll_bar().currentValue, 240)

        # Minimised from its title bar, it comes back on the next opening.
        xdotool("windowminimize", "--sync", xdotool("search", "--onlyvisible", "--name", "^Settings$"))
        self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))
        self.program.open_settings_from_menu()
        self.assertTrue(wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))

    def test_reopened_it_is_where_the_user_moved_it(self):
        window = visible_window("Settings")
        centred = client_frame(window)
        xdotool("windowmove", "--sync", window, "40", "30")
        self.assertTrue(wait_for(lambda: client_frame(window)[:2] != centred[:2], 5), "the window did not move")
        time.sleep(0.3)
        moved = client_frame(window)
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Close Settings"))
        self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))
        self.program.open_settings_from_menu()
        time.sleep(0.5)
        self.assertEqual(client_frame(visible_window("Settings")), moved)

    def test_recording_with_real_key_presses(self):
        title_case = self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Title Case")
        # Shift alone does not make a chord; recording goes on and takes the next one.
        press(title_case)
        keys("shift+t", "shift+alt+t")
        self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == (17, 0xA00), 5))
        self.assertIn("Alt+Shift+T applies Title Case to the clipboard.", self.general_help())

        # Escape keeps the chord; Delete gives back the default.
        press(title_case)
        keys("Escape")
        press(title_case)
        keys("ctrl+shift+u")
        self.assertTrue(wait_for(lambda: "Ctrl+Shift+U applies Title Case" in self.general_help(), 5))
        press(title_case)
        keys("Escape")
        # Escape ended the recording, so the hot keys are back: the chord now title-cases.
        set_clipboard("after escape")
        keys("ctrl+shift+u")
        self.assertTrue(wait_for(lambda: clipboard() == "After Escape", 5), clipboard())
        keys("ctrl+shift+y")
        self.assertEqual(self.program.stored_chord("shortcut.titleCase"), (32, 0x1200))
        press(title_case)
        keys("Delete")
        self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == (17, 0x300), 5))

        # The palette's chord is taken: refused, and recording goes on until a free one.
        press(title_case)
        keys("ctrl+alt+super+t", "ctrl+alt+y")
        self.assertTrue(wait_for(lambda: self.program.stored_chord("shortcut.titleCase") == (16, 0x1800), 5))
        self.assertIsNone(self.program.stored_chord("shortcut.palette"))

    def test_restore_default_shortcuts_ends_a_recording(self):
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Paste as Plain Text"))
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Restore Default Shortcuts"))
        for key, chord in [("shortcut.palette", (17, 0x1900)), ("shortcut.titleCase", (17, 0x300)),
                           ("shortcut.screenCapture", (19, 0x300)), ("shortcut.pastePlainText", (9, 0xB00))]:
            self.assertTrue(wait_for(lambda: self.program.stored_chord(key) == chord, 5), key)
        # Not recording any more: Return reaches Done.
        keys("ctrl+alt+p", "Return")
        self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5))
        self.assertEqual(self.program.stored_chord("shortcut.pastePlainText"), (9, 0xB00))


class ScaledScreenTest(unittest.TestCase):
    """The 1600 × 1000 test screen drawn at a scale at which 520 × 680 points do not fit."""

    def test_settings_and_the_terms_sheet_stay_on_the_screen(self):
        left, top, width, height = work_area()
        for scale in ("1.5", "2.5"):
            with self.subTest(scale=scale):
                program = Program(EXECUTABLE, extra_environment={"QT_SCALE_FACTOR": scale}).start()
                try:
                    program.open_settings_from_menu()
                    press(program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Protected Terms"))
                    self.assertIsNotNone(program.window("Protected Terms"))
                    time.sleep(0.5)
                    for title in ("Settings", "Protected Terms"):
                        x, y, w, h = client_frame(visible_window(title))
                        self.assertGreaterEqual(y, top, title)
                        self.assertLessEqual(y + h, top + height, "%s reaches below the screen" % title)
                        self.assertLessEqual(x + w, left + width, title)
                    # Done of the sheet, then of Settings, answer the keyboard and the pointer.
                    keys("Return")
                    self.assertTrue(wait_for(lambda: not program.find(pyatspi.ROLE_DIALOG, "Protected Terms"), 5))
                    x, y, w, h = client_frame(visible_window("Settings"))
                    # Inside the bar's 16-point margins, where Done sits.
                    margin = int(16 * float(scale)) + 8
                    xdotool("mousemove", str(x + w - margin), str(y + h - margin), "click", "1")
                    self.assertTrue(wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Settings$"), 5),
                                    "the bottom corner of Settings is not its Done button")
                finally:
                    program.stop()
                    shutil.rmtree(program.home, ignore_errors=True)


class ProgramsStartedFromSettingsTest(unittest.TestCase):
    """What another program started from Wordloom finds in its environment."""

    def setUp(self):
        self.bin = tempfile.mkdtemp(prefix="wordloom-bin-")
        self.record = os.path.join(self.bin, "environment")
        # The desktops' keyboard settings, which write down the environment they were given.
        for name in ("gnome-control-center", "systemsettings"):
            fake = os.path.join(self.bin, name)
            with open(fake, "w") as file:
                file.write("#!/bin/sh\nenv > '%s.partial' && mv '%s.partial' '%s'\n" % ((self.record,) * 3))
            os.chmod(fake, 0o755)
        self.path = self.bin + os.pathsep + os.environ["PATH"]
        self.program = Program(EXECUTABLE, extra_environment={"XDG_CURRENT_DESKTOP": "GNOME", "PATH": self.path}).start()
        self.program.open_settings_from_menu()

    def tearDown(self):
        self.program.stop()
        shutil.rmtree(self.bin, ignore_errors=True)

    def test_the_recognition_thread_limit_stays_with_the_recognition(self):
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Open Keyboard Shortcuts Settings"))
        self.assertTrue(wait_for(lambda: os.path.exists(self.record), 10), "the settings program did not start")
        with open(self.record) as file:
            environment = dict(line.split("=", 1) for line in file.read().splitlines() if "=" in line)
        self.assertEqual(environment.get("HOME"), self.program.home)
        self.assertIsNone(environment.get("OMP_THREAD_LIMIT"))


    def test_services_help_ends_in_its_default_button_whatever_the_desktop(self):
        def services_help(program):
            press(program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "How to Use In-Place Transforms\u2026"))
            self.assertTrue(wait_for(lambda: program.find(pyatspi.ROLE_LABEL, "Transform Text in Place")),
                            "the help did not open")
            return {name: program.wait_find(pyatspi.ROLE_PUSH_BUTTON, name) for name in ("OK", "Open Shortcuts Settings")}

        # KDE lays out dialog buttons its own way, with the accepting button first. One program
        # at a time: the menu is found by its tray icon.
        self.program.stop()
        program = Program(EXECUTABLE, extra_environment={"XDG_CURRENT_DESKTOP": "KDE", "PATH": self.path})
        try:
            program.start()
            program.open_settings_from_menu()
            buttons = services_help(program)
            x = {name: button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x for name, button in buttons.items()}
            self.assertGreater(x["OK"], x["Open Shortcuts Settings"], "the default button is not the last")
        finally:
            program.stop()
            shutil.rmtree(program.home, ignore_errors=True)

        # Return answers OK; the other button opens the desktop's shortcut settings.
        self.program.start()
        self.program.open_settings_from_menu()
        services_help(self.program)
        keys("Return")
        self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_LABEL, "Transform Text in Place"), 5))
        time.sleep(0.5)
        self.assertFalse(os.path.exists(self.record), "Return opened the settings")
        press(services_help(self.program)["Open Shortcuts Settings"])
        self.assertTrue(wait_for(lambda: os.path.exists(self.record), 10), "the settings program did not start")


class ProtectedTermsEditorTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(EXECUTABLE).start()
        self.program.open_settings_from_menu()
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Protected Terms"))
        self.sheet = self.program.window("Protected Terms")
        self.assertIsNotNone(self.sheet)
        self.table = self.program.wait_find(pyatspi.ROLE_TABLE, "Protected terms")

    def tearDown(self):
        self.program.stop()

    def rows(self):
        table = self.table.queryTable()
        return [table.getAccessibleAt(row, 0).name for row in range(table.nRows)]

    def add(self, text):
        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Add term"))
        prompt = self.program.window("Add Protected Term")
        self.assertIsNotNone(prompt)
        xdotool("type", "--delay", "20", text)
        keys("Return")
        wait_for(lambda: not self.program.find(pyatspi.ROLE_DIALOG, "Add Protected Term"), 5)

    def stored_terms(self):
        return self.program.defaults().get("protectedTerms")

    def test_adding_removing_and_restoring(self):
        defaults = self.rows()
        self.assertEqual(len(defaults), 23)
        self.assertEqual(defaults[:3], ["API", "App Store", "ChatGPT"])

        self.add("  llc  ")
        self.assertEqual(self.rows(), defaults)
        self.add("Term10")
        self.add("Term2")
        rows = self.rows()
        self.assertLess(rows.index("Term2"), rows.index("Term10"))
        self.assertEqual(self.stored_terms()[-2:], ["Term10", "Term2"])

        remove = self.program.find(pyatspi.ROLE_PUSH_BUTTON, "Remove selected terms")
        self.assertFalse(is_enabled(remove))  # not enabled: nothing selected
        selection = self.table.queryTable()
        for term in ("Term2", "Term10", "LLC"):
            selection.addRowSelection(self.rows().index(term))
        self.assertTrue(wait_for(lambda: is_enabled(remove), 5))
        press(remove)
        self.assertTrue(wait_for(lambda: len(self.rows()) == 22, 5))
        self.assertNotIn("LLC", self.rows())
        self.assertNotIn("LLC", self.stored_terms())

        press(self.program.find(pyatspi.ROLE_PUSH_BUTTON, "Restore Defaults"))
        self.assertTrue(wait_for(lambda: self.rows() == defaults, 5))
        self.assertEqual(len(self.stored_terms()), 23)

        keys("Return")
        self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_DIALOG, "Protected Terms"), 5))


class WithoutTrayTest(unittest.TestCase):
    """A display of its own with no tray host, as on a desktop without a tray."""

    def setUp(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            self.display = ":" + display.readline().strip()
        self.program = Program(EXECUTABLE, extra_environment={"DISPLAY": self.display})

    def tearDown(self):
        self.program.stop()
        self.server.terminate()
        self.server.wait()

    def test_settings_opens_with_a_notice_and_again_on_a_second_start(self):
        self.program.start(expect_tray=False)
        settings = self.program.window("Settings")
        self.assertIsNotNone(settings)
        notice = "No system tray found. On GNOME, enable the AppIndicator extension."
        self.assertIsNotNone(self.program.wait_find(pyatspi.ROLE_LABEL, notice))

        press(self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Close Settings"))
        self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_DIALOG, "Settings"), 5))
        self.assertEqual(self.program.run(), 0)
        self.assertIsNotNone(self.program.window("Settings"))
        self.assertEqual(self.program.process.poll(), None)

    NOTICE = "No system tray found. On GNOME, enable the AppIndicator extension."

    def test_quit_in_settings_ends_the_program(self):
        self.program.start(expect_tray=False)
        quit_button = self.program.wait_find(pyatspi.ROLE_PUSH_BUTTON, "Quit Wordloom", timeout=15)
        self.assertIsNotNone(quit_button, "no way to quit without a tray")
        process = self.program.process
        press(quit_button)
        self.assertTrue(wait_for(lambda: process.poll() is not None, 10), "the program is still running")
        self.assertEqual(process.returncode, 0)

    def test_a_tray_that_comes_later_takes_the_notice_and_quit_away(self):
        self.program.start(expect_tray=False)
        self.assertIsNotNone(self.program.wait_find(pyatspi.ROLE_LABEL, self.NOTICE, timeout=15))
        environment = dict(os.environ, DISPLAY=self.display)
        tray = subprocess.Popen(["tint2"], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # The icon's window is taken into the tray host's window.
            def embedded():
                tree = subprocess.run(["xwininfo", "-root", "-tree"], env=environment, capture_output=True,
                                      text=True, timeout=10).stdout
                return '"tint2"' in tree and '("wordloom" "Wordloom")' in tree.split('"tint2"', 1)[1]
            self.assertTrue(wait_for(embedded, 20), "the icon did not go into the tray")
            self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_LABEL, self.NOTICE), 10),
                            "the notice stayed")
            self.assertTrue(wait_for(lambda: not self.program.find(pyatspi.ROLE_PUSH_BUTTON, "Quit Wordloom"), 5))
            self.assertIsNotNone(self.program.find(pyatspi.ROLE_PUSH_BUTTON, "Close Settings"))
        finally:
            tray.terminate()
            tray.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
