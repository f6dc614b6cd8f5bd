#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# What a screen reader learns of the window over AT-SPI: the window is a frame; Enter makes a
# notification that says the new results, with the focus left on Calculate; while the error box is
# open the window's controls are not sensitive, the box is a modal alert and its icon has a name.
# Runs in a D-Bus session with an X server, and starts the program itself:
#   atspi_check.py <path to kvadrel>
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

failures = 0


def check(what, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + what)
    if not ok:
        failures += 1


def wait_for(condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    return None


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def states(node):
    return node.get_state_set()


def find_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "kvadrel":
            return app
    return None


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


events = []


def on_event(event):
    try:
        events.append((event.type, event.detail1, event.source.get_role_name(), event.source.get_name()))
    except GLib.Error:
        pass


listener = Atspi.EventListener.new(on_event)
for kind in ("object:state-changed:showing", "object:state-changed:focused", "object:announcement"):
    listener.register(kind)

environment = dict(os.environ, LANG="ru_RU.UTF-8", LC_ALL="", QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
program = subprocess.Popen([sys.argv[1]], env=environment)
try:
    app = wait_for(find_app)
    check("the program is on the accessibility bus", app is not None)
    if app is None:
        sys.exit(1)
    frame = wait_for(lambda: app.get_child_at_index(0) if app.get_child_count() > 0 else None)
    check("the main window is a frame (%s)" % frame.get_role_name(), frame.get_role() == Atspi.Role.FRAME)
    by_name = {}
    for node in walk(frame):
        by_name.setdefault(node.get_name(), node)
    calculate = by_name.get("Расчет")
    check("Calculate has the focus", wait_for(lambda: states(calculate).contains(Atspi.StateType.FOCUSED)))
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)], check=False,
                   stdout=subprocess.DEVNULL)

    said = "R1 = 0,52255; R2 = 0,47639"
    events.clear()
    key("Return")
    heard = wait_for(lambda: any(e[0] == "object:state-changed:showing" and e[1] == 1 and e[3] == said
                                 for e in events) or None)
    check("Enter makes a notification that says '%s' (events: %s)" % (said, events[-6:]), heard)
    check("the notification is of the notification role",
          any(e[2] == "notification" for e in events if e[3] == said))
    check("the focus stays on Calculate", states(calculate).contains(Atspi.StateType.FOCUSED))
    r1 = by_name.get("R1")
    check("R1 is no Tab stop: it never had the focus", not any(e[3] == "R1" and e[0].endswith("focused")
                                                              for e in events))
    check("R1 holds the result", r1 is not None and Atspi.Text.get_text(r1, 0, -1) == "0,52255")

    # An error: the box opens over a window whose controls are disabled.
    alpha = by_name.get("α")
    Atspi.EditableText.set_text_contents(alpha, "abc")
    key("Return")

    def alert():
        for i in range(app.get_child_count()):
            window = app.get_child_at_index(i)
            if window is not None and window.get_role() == Atspi.Role.ALERT and \
                    states(window).contains(Atspi.StateType.SHOWING):
                return window
        return None

    box = wait_for(alert)
    check("a bad number brings an alert", box is not None)
    if box is not None:
        check("the alert is modal", states(box).contains(Atspi.StateType.MODAL))
        sensitive = [n.get_name() for n in walk(frame) if n is not frame and
                     states(n).contains(Atspi.StateType.SENSITIVE) and
                     n.get_role() in (Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.ENTRY)]
        check("while it is open no control of the window is sensitive (%s)" % sensitive, not sensitive)
        icons = [n.get_name() for n in walk(box) if n.get_role() in (Atspi.Role.ICON, Atspi.Role.IMAGE, Atspi.Role.LABEL)
                 and n.get_name() and "floating point" not in n.get_name()]
        check("the alert's icon has a name (%s)" % icons, "Ошибка" in icons)
        key("Return")
        wait_for(lambda: alert() is None)
        check("after the box the controls are sensitive again",
              wait_for(lambda: states(calculate).contains(Atspi.StateType.SENSITIVE)))
finally:
    program.terminate()
    program.wait(10)
sys.exit(1 if failures else 0)
