# SPDX-License-Identifier: MIT
"""The running program as assistive technology sees it: start it on a private home, find its
controls by role and accessible name, press them, read what they show, and the clipboard and
keyboard as another X client uses them.

The display tests of the running program import this module; their CMake definitions put this
folder on PYTHONPATH (wordloom_add_atspi_test)."""

import atexit
import base64
import json
import os
import shutil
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
    """xdotool's output, or None when it failed."""
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=15)
    return result.stdout.strip() if result.returncode == 0 else None


def keys(*names):
    """Key presses from another X client, as a user types them; a press xdotool could not make
    fails the test rather than passing for one that changed nothing."""
    for name in names:
        assert xdotool("key", name) is not None, "xdotool could not press %s" % name
        time.sleep(0.15)


def clipboard():
    """The clipboard's text as another program reads it."""
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                          timeout=10).stdout.decode()


def set_clipboard(data, target=None):
    """Another program copies data (text or bytes) under target (xclip's own choice when None).
    xclip stays behind as the owner until someone else takes the clipboard."""
    arguments = ["xclip", "-selection", "clipboard"] + (["-t", target] if target else []) + ["-i"]
    subprocess.run(arguments, input=data.encode() if isinstance(data, str) else data, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)


def start_accessibility_bus():
    """Qt joins the accessibility bus at start only when the bus is already there."""
    pyatspi.Registry.getDesktop(0).childCount


def descendants(node, depth=0):
    """node and everything below it, depth first."""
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


def is_enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def find(root, name=None, role=None, showing=False):
    """The first node below root (or root itself) with this accessible name and pyatspi role;
    None matches any. With showing, only one on the screen."""
    for node in descendants(root):
        try:
            if ((name is None or node.name == name) and (role is None or node.getRole() == role)
                    and (not showing or is_showing(node))):
                return node
        except Exception:
            continue
    return None


def names(root, role):
    """The accessible names of the nodes with this role, in tree order."""
    return [node.name for node in descendants(root) if node.getRole() == role]


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return node.name


def press(node):
    """Presses (or toggles) a control through its action. Qt answers with an animated click,
    which lands a moment later."""
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index).lower() in ("press", "click", "toggle"):
            action.doAction(index)
            time.sleep(0.3)
            return
    raise AssertionError("%s cannot be pressed" % node.name)


class Program:
    """One start of the wordloom executable over a home folder that outlives it, so that a
    second start finds what the first one stored."""

    def __init__(self, executable, home=None, extra_environment=None, onboarded=True):
        self.executable = executable
        if home is None:
            home = tempfile.mkdtemp(prefix="wordloom-home-")
            # Restarts of this program reuse its home, so it goes only when the test run ends.
            atexit.register(shutil.rmtree, home, True)
        self.home = home
        if onboarded:
            # The welcome guide of a first start would stand in front of what is tested.
            folder = os.path.join(self.home, ".config", "wordloom")
            os.makedirs(folder, mode=0o700, exist_ok=True)
            with open(os.open(self.defaults_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as file:
                json.dump({"onboardingCompletedV11": True}, file)
        self.environment = dict(os.environ)
        self.environment.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_RUNTIME_DIR": self.home,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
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

    def stored_chord(self, key):
        """A chord as the defaults file holds it (JSON in a data value): key code, modifiers."""
        value = self.defaults().get(key)
        if not isinstance(value, dict) or "$data" not in value:
            return None
        chord = json.loads(base64.b64decode(value["$data"]))
        return chord["keyCode"], chord["carbonModifiers"]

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

    def run(self, *arguments):
        """Another start with these arguments, which hands over to the running program and
        ends; its exit status."""
        return subprocess.run([self.executable, *arguments], env=self.environment, timeout=30).returncode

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
        """The control with this role and accessible name, on the screen unless told."""
        return find(root or self.application(), name, role, showing=showing_only)

    def wait_find(self, role, name, timeout=10.0, root=None):
        return wait_for(lambda: self.find(role, name, root), timeout)

    def window(self, title):
        return self.wait_find(pyatspi.ROLE_DIALOG, title) or self.wait_find(pyatspi.ROLE_FRAME, title)

    def labels(self, root):
        return [node.name for node in descendants(root)
                if node.getRole() == pyatspi.ROLE_LABEL and is_showing(node)]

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
