#!/usr/bin/python3
"""What a screen reader finds in the window, read through AT-SPI: run under an X server
(tests/run/with-x.sh), on a session bus of its own (dbus-run-session) with the accessibility bus
started, and a StatusNotifierItem tray (tests/run/with-x.sh --sni). The window bears its title,
each row reads as it shows (name, address, status) and follows the status, and the two glyphs
and the credits are push buttons that say what they do; their press action does what the left
button does: the credits open the web page, the minimise glyph hides the window to the tray,
the close glyph ends the program."""
import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

PROGRAM = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what):
    print(("PASS   : " if condition else "FAIL!  : ") + what)
    if not condition:
        failures.append(what)


def names(node, depth=0):
    """Every accessible name below node."""
    found = []
    if node is None or depth > 30:
        return found
    try:
        found.append(node.name)
        for i in range(node.childCount):
            found.extend(names(node.getChildAtIndex(i), depth + 1))
    except Exception:  # a node that went away meanwhile
        pass
    return found


def program_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "velmaris_monitor":
            return app
    return None


def program_names():
    app = program_app()
    return names(app) if app is not None else []


def find(node, name, depth=0):
    """The accessible object below node with that name, or None."""
    if node is None or depth > 30:
        return None
    try:
        if node.name == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), name, depth + 1)
            if found is not None:
                return found
    except Exception:
        pass
    return None


def press(name):
    """Checks that NAME is a push button with a press action, and presses it through AT-SPI."""
    button = find(program_app(), name)
    check(button is not None, "%s is there" % name)
    if button is None:
        return
    check(button.getRole() == pyatspi.ROLE_PUSH_BUTTON, "%s is a push button" % name)
    action = button.queryAction()
    actions = [action.getName(i) for i in range(action.nActions)]
    check("Press" in actions, "%s can be pressed (actions: %s)" % (name, actions))
    if "Press" in actions:
        try:
            action.doAction(actions.index("Press"))
        except Exception as error:  # "Salir" ends the program before it can answer
            print("(press of %s: %s)" % (name, error))


def viewable(title):
    info = subprocess.run(["xwininfo", "-name", title], capture_output=True, text=True).stdout
    return "IsViewable" in info


def wait_until(predicate, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end and not predicate():
        time.sleep(0.1)
    return predicate()


def wait_for(predicate, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = program_names()
        if predicate(found):
            return found
        time.sleep(0.2)
    return program_names()


with tempfile.TemporaryDirectory() as work:
    # In a process group of its own: the bus daemon it starts goes with it at the end.
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           start_new_session=True)
    # Ready once the session bus knows the accessibility bus's address.
    end = time.monotonic() + 10
    while time.monotonic() < end and subprocess.run(
            ["busctl", "--user", "call", "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
             "GetAddress"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
        time.sleep(0.05)
    with open(os.path.join(work, "config.json"), "w") as f:
        f.write('{"titulo":"Lectores","intervalo_ping":1,'
                '"hosts":[{"name":"Router","ip":"127.0.0.1"}]}')
    # A stand-in ping: silent until the test lets it answer.
    with open(os.path.join(work, "ping"), "w") as f:
        f.write("#!/bin/sh\n[ -e '%s/answer' ] && "
                "echo '64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.5 ms'\nexit 0\n" % work)
    os.chmod(os.path.join(work, "ping"), 0o755)
    # A stand-in browser, as the credits link starts it.
    opened = os.path.join(work, "opened")
    with open(os.path.join(work, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\necho \"$@\" >>'%s'\n" % opened)
    os.chmod(os.path.join(work, "xdg-open"), 0o755)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               PATH=work + ":" + os.environ["PATH"])
    program = subprocess.Popen([PROGRAM], cwd=work, env=env)
    try:
        found = wait_for(lambda n: "Router, 127.0.0.1, Sin respuesta" in n)
        check("Lectores" in found, "the window bears its title")
        check("Minimizar a la bandeja" in found and "Salir" in found,
              "the glyphs say what they do")
        check("\u274c" not in found and "\u2796" not in found, "no glyph read as a symbol")
        check("Router, 127.0.0.1, Sin respuesta" in found, "the row reads as it shows")
        open(os.path.join(work, "answer"), "w").close()
        found = wait_for(lambda n: "Router, 127.0.0.1, 0.5 ms" in n)
        check("Router, 127.0.0.1, 0.5 ms" in found, "the row follows its status")
        if failures:
            print("names found:", found)

        # Pressed through the screen reader, as the mouse would.
        press("VELMARIS")
        check(wait_until(lambda: os.path.exists(opened)), "the credits open the web page")
        if os.path.exists(opened):
            with open(opened) as f:
                check("velmaris" in f.read(), "the maker's page")
        check(viewable("Lectores"), "the window is shown")
        press("Minimizar a la bandeja")
        check(wait_until(lambda: not viewable("Lectores")), "the window hides to the tray")
        check(program.poll() is None, "... and the program goes on")
        press("Salir")
        try:
            status = program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "Salir ends the program (status %s)" % status)
    finally:
        program.kill()
        program.wait()
        os.killpg(bus.pid, signal.SIGKILL)
        bus.wait()

print("Totals: %d failed" % len(failures))
sys.exit(1 if failures else 0)
