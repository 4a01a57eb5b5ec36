# SPDX-License-Identifier: MIT
"""The running program as assistive technology sees it: start it on a private home, find its
controls by role and accessible name, press them, read what they show."""

import base64
import json
import os
import subprocess
import tempfile
import time

import pyatspi


def wait_for(predicate, timeout=10.0, step=0.05):
    """The first true value of predicate() within timeout, or None."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except Exception:  # the tree changes under us while windows come and go
            value = None
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(step)


def xdotool(*arguments):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=15)
    return result.stdout.strip() if result.returncode == 0 else None


def start_accessibility_bus():
    """Qt joins the accessibility bus at start only when the bus is already there."""
    pyatspi.Registry.getDesktop(0).childCount


def descendants(node, depth=0):
    if node is None or depth > 25:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from descendants(child, depth + 1)


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def is_checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return node.name


def press(node):
    """Qt answers a press action with an animated click, which lands a moment later."""
    node.queryAction().doAction(0)
    time.sleep(0.3)


def stored_chord(program, key):
    """A chord as the defaults file holds it: JSON in a data value."""
    value = program.defaults().get(key)
    if not isinstance(value, dict) or "$data" not in value:
        return None
    chord = json.loads(base64.b64decode(value["$data"]))
    return chord["keyCode"], chord["carbonModifiers"]


def keys(*names):
    """Key presses from another X client, as a user types them."""
    for name in names:
        xdotool("key", name)
        time.sleep(0.15)


class Program:
    """One start of the wordloom executable over a home folder that outlives it."""

    def __init__(self, executable, home=None, extra_environment=None, onboarded=True):
        self.executable = executable
        self.home = home or tempfile.mkdtemp(prefix="wordloom-home-")
        if onboarded:
            # The welcome guide of a first start would stand in front of what is tested.
            folder = os.path.join(self.home, ".config", "wordloom")
            os.makedirs(folder, mode=0o700, exist_ok=True)
            path = os.path.join(folder, "defaults.json")
            with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as file:
                json.dump({"onboardingCompletedV11": True}, file)
        self.environment = dict(os.environ)
        self.environment.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.home,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
        })
        self.environment.update(extra_environment or {})
        self.process = None
        self.tray_icon = None

    @property
    def defaults_path(self):
        return os.path.join(self.home, ".config", "wordloom", "defaults.json")

    def defaults(self):
        try:
            with open(self.defaults_path, encoding="utf-8") as file:
                return json.load(file)
        except (OSError, ValueError):
            return {}

    def start(self, expect_tray=True):
        start_accessibility_bus()
        self.process = subprocess.Popen([self.executable], env=self.environment)
        application = wait_for(self.application, timeout=20)
        assert application, "the program never appeared on the accessibility bus"
        # At start the tray icon is the program's only window.
        if expect_tray:
            icon = wait_for(lambda: xdotool("search", "--onlyvisible", "--classname", "wordloom"), 20)
            self.tray_icon = icon.split("\n")[0] if icon else None
        return self

    def start_again(self):
        """A second start, which hands over to the running program and ends."""
        return subprocess.run([self.executable], env=self.environment, timeout=30).returncode

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, role, name, root=None, showing_only=True):
        """The control with this role name ("check box", "push button") and accessible name."""
        root = root or self.application()
        for node in descendants(root):
            try:
                if node.getRoleName() == role and node.name == name and (not showing_only or is_showing(node)):
                    return node
            except Exception:
                continue
        return None

    def wait_find(self, role, name, timeout=10.0, root=None):
        return wait_for(lambda: self.find(role, name, root), timeout)

    def window(self, title):
        return self.wait_find("dialog", title) or self.wait_find("frame", title)

    def labels(self, root):
        return [node.name for node in descendants(root)
                if node.getRoleName() == "label" and is_showing(node)]

    def open_settings_from_menu(self):
        """Settings… of the tray menu, as a user opens it."""
        assert self.tray_icon, "no tray icon"
        xdotool("mousemove", "--window", self.tray_icon, "10", "10", "click", "3")
        time.sleep(0.5)
        # From the bottom: Quit Wordloom, then Settings… above it.
        for key in ("Up", "Up", "Return"):
            xdotool("key", key)
            time.sleep(0.1)
        settings = self.window("Settings")
        assert settings, "Settings did not open"
        return settings
