#!/usr/bin/python3
"""A small screen reader for the e2e test: run inside a private session bus, it turns the
desktop's accessibility on, starts the launcher and reads its tree through libatspi.

atspi-reader.py AUTORUN DIR: DIR's menu is the one cases.sh's case_screen_reader writes.
Exits 0 when everything read is as expected; prints the first difference otherwise."""
import os
import signal
import subprocess
import sys
import time

import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)
AUTORUN, DIR = sys.argv[1], sys.argv[2]
TIMEOUT = float(os.environ.get("E2E_TIMEOUT", "60"))
launcher = None


def fail(message):
    print("atspi-reader: " + message, file=sys.stderr)
    if launcher:
        launcher.kill()
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def turn_accessibility_on():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


def our_application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app and app.get_toolkit_name() == "autorun":
                return app
        except GLib.Error:
            pass
    return None


def window_named(app, name):
    for i in range(app.get_child_count()):
        window = app.get_child_at_index(i)
        if window and window.get_name() == name:
            return window
    return None


def client_origin(caption):
    ids = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--name",
                          "^" + caption + "$"], capture_output=True, text=True).stdout.split()
    if not ids:
        fail("no window captioned " + caption)
    info = subprocess.run(["xwininfo", "-id", ids[0]], capture_output=True, text=True).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]), ids[0]


def expect(what, actual, expected):
    if actual != expected:
        fail("%s: %r, not %r" % (what, actual, expected))


def states_of(accessible):
    states = accessible.get_state_set()
    return {name for name in ("enabled", "sensitive", "focusable", "focused", "showing",
                              "visible", "active", "modal")
            if states.contains(getattr(Atspi.StateType, name.upper()))}


def raw_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000,
                                None).unpack()[0]
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def raw_call(bus, name, path, interface, member, args=None):
    """(reply, None) or (None, the remote error's name)."""
    try:
        return bus.call_sync(name, path, interface, member, args, None, Gio.DBusCallFlags.NONE,
                             10000, None).unpack(), None
    except GLib.Error as error:
        return None, Gio.DBusError.get_remote_error(error)


def our_bus_name(bus):
    (apps,), _ = raw_call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                          "org.a11y.atspi.Accessible", "GetChildren")
    for name, path in apps:
        toolkit, _ = raw_call(bus, name, path, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", ("org.a11y.atspi.Application", "ToolkitName")))
        if toolkit and toolkit[0] == "autorun":
            return name
    fail("the launcher is not among the registry's applications")


def windows_of(bus, name):
    (windows,), _ = raw_call(bus, name, "/org/a11y/atspi/accessible/root",
                             "org.a11y.atspi.Accessible", "GetChildren")
    return [path for _, path in windows]


def expect_error(what, result, error):
    if result[1] != error:
        fail("%s: %r, not the error %s" % (what, result, error))


def main():
    global launcher
    turn_accessibility_on()
    launcher = subprocess.Popen([AUTORUN], stdout=open(DIR + "/launcher.log", "w"),
                                stderr=subprocess.STDOUT)
    app = wait_for("the launcher on the accessibility bus", our_application)
    expect("application role", app.get_role(), Atspi.Role.APPLICATION)
    if not app.get_toolkit_version():
        fail("no version")
    frame = wait_for("the main window", lambda: window_named(app, "Reader Menu"))
    expect("frame role", frame.get_role(), Atspi.Role.FRAME)
    expect("frame index", frame.get_index_in_parent(), 0)
    x, y, xid = client_origin("Reader Menu")

    # The buttons as cases.sh places them, in client pixels.
    buttons = [("Start", "Starts the recorder", "Alt+S", (40, 60, 200, 30)),
               ("Notice", "", "Alt+N", (40, 120, 200, 30))]
    expect("child count", frame.get_child_count(), len(buttons))
    for index, (name, description, shortcut, place) in enumerate(buttons):
        button = frame.get_child_at_index(index)
        expect("button %d name" % index, button.get_name(), name)
        expect(name + " role", button.get_role(), Atspi.Role.PUSH_BUTTON)
        expect(name + " description", button.get_description(), description)
        expect(name + " index", button.get_index_in_parent(), index)
        expect(name + " parent", button.get_parent().get_name(), "Reader Menu")
        for wanted in ("enabled", "sensitive", "focusable", "showing", "visible"):
            if wanted not in states_of(button):
                fail("%s is not %s: %s" % (name, wanted, states_of(button)))
        window = button.get_extents(Atspi.CoordType.WINDOW)
        expect(name + " window extents", (window.x, window.y, window.width, window.height), place)
        screen = button.get_extents(Atspi.CoordType.SCREEN)
        expect(name + " screen extents", (screen.x, screen.y, screen.width, screen.height),
               (x + place[0], y + place[1], place[2], place[3]))
        at = frame.get_accessible_at_point(x + place[0] + 5, y + place[1] + 5,
                                           Atspi.CoordType.SCREEN)
        expect(name + " at its point", at.get_name() if at else None, name)
        action = button.get_action_iface()
        expect(name + " actions", action.get_n_actions(), 1)
        expect(name + " action name", action.get_action_name(0), "click")
        expect(name + " key binding", action.get_key_binding(0), shortcut)
        expect(name + " relations", len(button.get_relation_set()), 0)
    # Calls the bridge has no answer for get errors, never a crash.
    bus = raw_bus()
    name = our_bus_name(bus)
    frame_path = windows_of(bus, name)[0]
    accessible = "org.a11y.atspi.Accessible"
    expect_error("an unknown object", raw_call(bus, name, "/org/a11y/atspi/accessible/99",
                                               accessible, "GetRole"),
                 "org.freedesktop.DBus.Error.UnknownObject")
    expect_error("an unknown interface", raw_call(bus, name, frame_path, "org.a11y.atspi.Text",
                                                  "GetText"),
                 "org.freedesktop.DBus.Error.UnknownInterface")
    expect_error("an unknown method", raw_call(bus, name, frame_path, accessible, "Explode"),
                 "org.freedesktop.DBus.Error.UnknownMethod")
    for index in (2, -1, 2147483647):
        expect_error("child %d" % index, raw_call(bus, name, frame_path, accessible,
                                                  "GetChildAtIndex",
                                                  GLib.Variant("(i)", (index,))),
                     "org.freedesktop.DBus.Error.InvalidArgs")
    expect_error("a child named by a string",
                 raw_call(bus, name, frame_path, accessible, "GetChildAtIndex",
                          GLib.Variant("(s)", ("0",))),
                 "org.freedesktop.DBus.Error.InvalidArgs")
    expect_error("a child past the end", raw_call(bus, name, frame_path + "_2", accessible,
                                                  "GetRole"),
                 "org.freedesktop.DBus.Error.UnknownObject")
    expect("the frame's role", raw_call(bus, name, frame_path, accessible, "GetRole"),
           ((int(Atspi.Role.FRAME),), None))

    # A Tab moves the focus to the first entry; the reader hears of it.
    heard = []
    listener = Atspi.EventListener.new(lambda event: heard.append(
        (event.type, event.source.get_name() if event.source else None, event.detail1)))
    listener.register("object:state-changed:focused")
    listener.register("focus:")
    listener.register("window:create")
    subprocess.run(["xdotool", "windowfocus", "--sync", xid], capture_output=True)
    subprocess.run(["xdotool", "key", "Tab"])
    names = [name for name, _, _, _ in buttons]
    moved = wait_for("the focus event after a Tab", lambda: next(
        (source for kind, source, on in heard
         if kind == "object:state-changed:focused" and on == 1 and source in names), None))
    wait_for("the focus event", lambda: any(
        kind == "focus:" and source == moved for kind, source, _ in heard))
    focused = frame.get_child_at_index(names.index(moved))
    wait_for("the focused state", lambda: "focused" in states_of(focused))

    # The reader's click takes the road of Enter: the entry starts.
    frame.get_child_at_index(0).get_action_iface().do_action(0)
    wait_for("the launch", lambda: os.path.exists(DIR + "/rec.sh.record"))

    # A notice opens as a dialog named by the task title, with its message and its button.
    frame.get_child_at_index(1).get_action_iface().do_action(0)
    dialog = wait_for("the notice", lambda: window_named(app, "Reader Task"))
    expect("notice role", dialog.get_role(), Atspi.Role.DIALOG)
    expect("notice children", dialog.get_child_count(), 2)
    label, ok = dialog.get_child_at_index(0), dialog.get_child_at_index(1)
    expect("notice label role", label.get_role(), Atspi.Role.LABEL)
    expect("notice text", label.get_name(), "Read this first")
    expect("notice button", (ok.get_role(), ok.get_name()), (Atspi.Role.PUSH_BUTTON, "OK"))
    wait_for("the notice's window event", lambda: any(
        kind == "window:create" and source == "Reader Task" for kind, source, _ in heard))
    notice_path = windows_of(bus, name)[1]
    # Behind its notice the menu takes no input, and says so.
    if "enabled" in states_of(frame.get_child_at_index(0)):
        fail("the menu's entries are enabled behind the notice")
    ok.get_action_iface().do_action(0)
    wait_for("the notice to close", lambda: window_named(app, "Reader Task") is None)
    # A reader that kept the notice asks after it has gone.
    expect_error("the closed notice", raw_call(bus, name, notice_path, accessible, "GetRole"),
                 "org.freedesktop.DBus.Error.UnknownObject")
    expect_error("the closed notice's button",
                 raw_call(bus, name, notice_path + "_1", "org.a11y.atspi.Action", "DoAction",
                          GLib.Variant("(i)", (0,))),
                 "org.freedesktop.DBus.Error.UnknownObject")

    launcher.send_signal(signal.SIGTERM)
    expect("exit status", launcher.wait(timeout=TIMEOUT), 0)
    output = open(DIR + "/launcher.log").read()
    expect("launcher output", output, "")


main()
