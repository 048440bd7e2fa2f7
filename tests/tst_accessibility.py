#!/usr/bin/python3
"""What a screen reader finds in the window, read through AT-SPI: run under an X server
(tests/with-x.sh), on a session bus of its own (dbus-run-session) with the accessibility bus
started. The window bears its title, each row reads as it shows (name, address, status) and
follows the status, and the two glyphs say what they do."""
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


def program_names():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "velmaris_monitor":
            return names(app)
    return []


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
    time.sleep(0.5)
    with open(os.path.join(work, "config.json"), "w") as f:
        f.write('{"titulo":"Lectores","intervalo_ping":1,'
                '"hosts":[{"name":"Router","ip":"127.0.0.1"}]}')
    # A stand-in ping: silent until the test lets it answer.
    with open(os.path.join(work, "ping"), "w") as f:
        f.write("#!/bin/sh\n[ -e '%s/answer' ] && "
                "echo '64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.5 ms'\nexit 0\n" % work)
    os.chmod(os.path.join(work, "ping"), 0o755)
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
    finally:
        program.kill()
        program.wait()
        os.killpg(bus.pid, signal.SIGKILL)
        bus.wait()

print("Totals: %d failed" % len(failures))
sys.exit(1 if failures else 0)
