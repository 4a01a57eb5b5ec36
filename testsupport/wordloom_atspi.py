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
from gi.repository import GLib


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


def item_title(node):
    """A menu item's title without the shortcut Qt appends after a tab."""
    return node.name.split("\t")[0]


def menu_items(node):
    """The items of a menu, or of the submenu that a menu item opens (the item's one child)."""
    children = list(node)
    if node.getRole() == pyatspi.ROLE_MENU_ITEM and children:
        children = list(children[0])
    return [child for child in children if child.getRole() == pyatspi.ROLE_MENU_ITEM]


def visible_windows(classname):
    found = xdotool("search", "--onlyvisible", "--classname", classname)
    return len(found.split("\n")) if found else 0


class FocusedMenuItems:
    """The menu items that took the keyboard focus, in turn, while the block runs. A popup
    menu is no child of the application in the tree: it is reached through its focused item."""

    def __init__(self):
        self.items = []
        self.context = GLib.MainContext.default()

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        return self

    def __exit__(self, *unused):
        pyatspi.Registry.deregisterEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        try:
            if event.detail1 and event.source is not None and event.source.getRole() == pyatspi.ROLE_MENU_ITEM:
                self.items.append(event.source)
        except Exception:  # an item that went away with its menu
            pass

    def after_key(self, name, leaving=None, timeout=5.0):
        """Presses a key and returns the item it moved the focus to from the item leaving, or
        None. A late word of leaving's own focus is not taken for the move."""
        count = len(self.items)
        assert xdotool("key", name) is not None, "xdotool could not press %s" % name

        def arrived():
            self.context.iteration(False)
            moved = [item for item in self.items[count:] if leaving is None or item_title(item) != item_title(leaving)]
            return moved[-1] if moved else None
        return wait_for(arrived, timeout, 0.01)


def open_tray_menu(tray_icon, focus, attempts=3):
    """Opens the tray menu with a right click on the icon, as a user does; its first item.
    Down reaches the menu only once it is on the screen: pressed earlier, it goes to whatever
    window had the keyboard."""
    assert tray_icon, "no tray icon"
    shown = False
    for _ in range(attempts):
        # After a menu closes, a click on the icon is seen only once the pointer has entered
        # it again, as a user's pointer does on its way there.
        assert xdotool("mousemove", "--window", tray_icon, "30", "-200", "sleep", "0.1",
                       "mousemove", "--window", tray_icon, "10", "10", "sleep", "0.1", "click", "3") is not None, \
            "xdotool could not click the tray icon"
        if wait_for(lambda: visible_windows("wordloom") > 1, 5):
            shown = True
            first = focus.after_key("Down")
            if first is not None:
                return first
        xdotool("key", "Escape")
        wait_for(lambda: visible_windows("wordloom") <= 1, 5)
    if shown:
        raise AssertionError("the tray menu showed but no item of it took the focus on the accessibility "
                             "bus: the program joins it only with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "
                             "and the bus started before it")
    raise AssertionError("the tray menu did not open")


def item_named(items, title):
    found = wait_for(lambda: [item for item in items() if item_title(item) == title and is_showing(item)], 5)
    if not found:
        raise AssertionError("no item %r in the menu, only %r" % (title, [item_title(item) for item in items()]))
    return found[0]


def move_focus_to(focus, focused, title, items):
    """Presses Down (or Up, when that is shorter) until the item titled title has the focus,
    and returns it; each press waits for the focus to move, so a busy program is waited for
    rather than overtaken. The keys pass over disabled items, and wrap around."""
    reachable = [item_title(item) for item in items if is_enabled(item)]
    key = "Down"
    if title in reachable and item_title(focused) in reachable:
        ahead = (reachable.index(title) - reachable.index(item_title(focused))) % len(reachable)
        key = "Down" if ahead <= len(reachable) // 2 else "Up"
    for _ in range(len(items) + 1):
        if item_title(focused) == title:
            return focused
        focused = focus.after_key(key, focused)
        if focused is None:
            raise AssertionError("the menu did not move on to %r" % title)
    raise AssertionError("%s never reached %r" % (key, title))


def choose_from_tray_menu(tray_icon, *path, enabled_within=10.0):
    """Opens the tray menu and chooses the item at the end of path, a list of titles from the
    menu down through its submenus ("Line Processing", "Number\u2026"), with the keys a user
    presses: Down to an item found by its title, Right into its submenu, Return. An item that
    is not there, or stays disabled, fails with the titles that are there and closes the menu.

    Keys rather than clicks: the places AT-SPI gives are in Qt's scaled units, which are not
    the screen's pixels when the program draws at a scale."""
    with FocusedMenuItems() as focus:
        focused = open_tray_menu(tray_icon, focus)
        try:
            menu = focused.parent
            items = lambda: menu_items(menu)
            for depth, title in enumerate(path):
                if depth:
                    parent = focused
                    focused = focus.after_key("Right", parent)
                    if focused is None:
                        raise AssertionError("%r did not open its submenu" % item_title(parent))
                    items = lambda: menu_items(parent)
                target = item_named(items, title)
                if not wait_for(lambda: is_enabled(target), enabled_within):
                    raise AssertionError("%r stays disabled" % title)
                focused = move_focus_to(focus, focused, title, items())
            keys("Return")
        except BaseException:
            for _ in path:
                keys("Escape")
            raise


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
        choose_from_tray_menu(self.tray_icon, "Settings\u2026")
        settings = self.window("Settings")
        assert settings, "Settings did not open"
        return settings
