#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A stand-in for the desktop's GlobalShortcuts portal on a private session bus, for the tests:
# it creates sessions, binds every shortcut except those named by --refuse, and emits
# Activated when the test calls Press on its control interface.
import argparse
import sys

from gi.repository import Gio, GLib

PORTAL_PATH = "/org/freedesktop/portal/desktop"
NODE = Gio.DBusNodeInfo.new_for_xml("""
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.wordloom.test.MockPortal">
    <method name="Press">
      <arg type="s" name="shortcut_id" direction="in"/>
    </method>
    <method name="Triggers">
      <arg type="a{sv}" name="triggers" direction="out"/>
    </method>
  </interface>
</node>
""")

parser = argparse.ArgumentParser()
parser.add_argument("--refuse", action="append", default=[])
arguments = parser.parse_args()

sessions = []
triggers = {}


def sender_element(sender):
    return sender[1:].replace(".", "_")


def respond_later(connection, path, results):
    def respond():
        connection.emit_signal(None, path, "org.freedesktop.portal.Request", "Response",
                               GLib.Variant("(ua{sv})", (0, results)))
        return False
    GLib.timeout_add(20, respond)


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "CreateSession":
        options = parameters.unpack()[0]
        request = f"{PORTAL_PATH}/request/{sender_element(sender)}/{options['handle_token']}"
        session = f"{PORTAL_PATH}/session/{sender_element(sender)}/{options['session_handle_token']}"
        sessions.append(session)
        invocation.return_value(GLib.Variant("(o)", (request,)))
        respond_later(connection, request, {"session_handle": GLib.Variant("s", session)})
    elif method == "BindShortcuts":
        session, shortcuts, _parent, options = parameters.unpack()
        if session not in sessions:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such session")
            return
        request = f"{PORTAL_PATH}/request/{sender_element(sender)}/{options['handle_token']}"
        invocation.return_value(GLib.Variant("(o)", (request,)))
        bound = []
        for shortcut_id, properties in shortcuts:
            triggers[shortcut_id] = properties.get("preferred_trigger", "")
            if shortcut_id not in arguments.refuse:
                bound.append((shortcut_id, {"description": GLib.Variant("s", properties["description"]),
                                            "trigger_description": GLib.Variant("s", triggers[shortcut_id])}))
        respond_later(connection, request, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})
    elif method == "Press":
        shortcut_id = parameters.unpack()[0]
        for session in sessions:
            connection.emit_signal(None, PORTAL_PATH, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                   GLib.Variant("(osta{sv})", (session, shortcut_id, 1, {})))
        invocation.return_value(None)
    elif method == "Triggers":
        invocation.return_value(GLib.Variant("(a{sv})", ({k: GLib.Variant("s", v) for k, v in triggers.items()},)))


def on_get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 1)


def on_bus(connection, name):
    for interface in NODE.interfaces:
        connection.register_object(PORTAL_PATH, interface, on_call, on_get_property, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, None, lambda *_: (print("name lost", file=sys.stderr), loop.quit()))
loop.run()
