#!/usr/bin/python3
"""What a screen reader gets from the real orvane-user over AT-SPI.

Run inside a session bus of its own (dbus-run-session): starts an X server (Xvfb, on a display
it picks itself, so that parallel tests never race for one), the AT-SPI bus (which starts the
registry), the controller simulator and a portable copy of orvane-user with a parameter set that
differs from the controller's in three fields and carries one bypass flag; drives the program
through AT-SPI actions as a screen reader user would, and checks the tree it publishes.

Usage: atspi_tree_test.py BIN_DIR (the folder of orvane-user, orvane-cli, orvane-sim, screen.uir)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

BIN = sys.argv[1]
TIMEOUT = 60.0  # a bound for a loaded machine: each wait ends as soon as its answer comes
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(probe, what, timeout=TIMEOUT):
    """The first true answer of `probe` within the timeout; None (and a failure) without one."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # an object that went away while it was looked at: look again
            found = None
        if found:
            check(True, what)
            return found
        time.sleep(0.2)
    check(False, what + " (waited in vain)")
    return None


def walk(node):
    if node is None:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i))


def find(root, role, name=None, labelled=None):
    """The first object of `role` with that name, or labelled by a text with that name."""
    for node in walk(root):
        if node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if labelled is not None and labelled not in labels_of(node):
            continue
        return node
    return None


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def has_state(node, state):
    return node.getState().contains(state)


def press(node, name="Press"):
    """The control's action of that name, as a screen reader user triggers it."""
    if node is None:
        check(False, "a control to '%s'" % name)
        return
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(name in names, "'%s' offers '%s' (%s)" % (node.name, name, ", ".join(names)))
    if name in names:
        action.doAction(names.index(name))


def parameter_set(cli, port, path):
    """The controller's set read by orvane-cli with three PARAM fields changed so that the bytes'
    sum, and with it PARAM's checksum field, stays as it is; and the bypass flag of NUMvDriverOn
    (left unchanged) set, the mask's checksum made anew."""
    subprocess.run([cli, "read", "--port", port, "-o", path], check=True)
    data = bytearray(open(path, "rb").read())
    param, mask = 16, 1064
    before = sum(data[param:param + 970])
    data[param + 721] ^= 1  # vOutLevel: the next level
    data[param + 738] = ord("X")  # the first letter of the inverter's name
    data[param + 10] += before - sum(data[param:param + 970])  # iAcMax takes up the difference
    data[mask + 2] = 1  # row 2: NUMvDriverOn
    word = (0xFFFF - sum(data[mask:1192])) & 0xFFFF  # 0xFFFF less the sum of the mask's bytes
    data[1192:1194] = word.to_bytes(2, "little")
    open(path, "wb").write(data)


def start_x_server():
    """Xvfb on a display of its own; its number reaches us through a pipe once it serves.

    xvfb-run -a counts up from 99 and Xvfb -displayfd alone from 0, and an X server that
    xvfb-run has just killed may still be going away on one of those: start well above both
    and take the next display while one is in use. Without -noreset the server starts over when
    its last client leaves (the AT-SPI bus launcher, done with the root window), and a program
    connecting meanwhile is turned away."""
    for display in range(200, 260):
        readable, writable = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", ":%d" % display, "-displayfd", str(writable), "-screen", "0", "1366x900x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[writable], stderr=subprocess.DEVNULL)
        os.close(writable)
        with os.fdopen(readable) as pipe:
            served = pipe.readline().strip()
        if served:
            os.environ["DISPLAY"] = ":" + served
            return server
        server.wait()
    check(False, "a free display for Xvfb")


def start(work):
    """The AT-SPI bus, the simulator linked as COM7 and the program, in a portable copy."""
    for name in ("orvane-user", "orvane-cli", "screen.uir"):
        shutil.copy(os.path.join(BIN, name), work)
    os.mkdir(os.path.join(work, "ports"))
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    sim = subprocess.Popen(
        [os.path.join(BIN, "orvane-sim"), "--link", os.path.join(work, "ports", "com7")],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    ready = sim.stdout.readline().split()
    port = ready[1]
    set_path = os.path.join(work, "unit.prd")
    parameter_set(os.path.join(work, "orvane-cli"), port, set_path)
    # velkaris.ini: comPort 7 (low byte first), no remembered file, 262 bytes.
    open(os.path.join(work, "velkaris.ini"), "wb").write(bytes([7, 0]) + bytes(260))
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    app = subprocess.Popen([os.path.join(work, "orvane-user"), set_path], cwd=work, env=env)
    return bus, sim, app


def sim_command(sim, line):
    sim.stdin.write(line + "\n")
    sim.stdin.flush()
    return sim.stdout.readline().strip()


def the_program():
    """The program's application object. Its objects are asked afresh each time: the client's
    cache follows the program only through events, which this test does not listen to."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "orvane-user" and app.childCount > 0:
            app.set_cache_mask(Atspi.Cache.NONE)
            return app
    return None


def check_monitor(program, sim):
    press(find(program, "push button", "Monitor"))
    check(sim_command(sim, "set alarm 2").startswith("ok"), "the simulator raises Over Load")
    check(sim_command(sim, "set warning 1").startswith("ok"), "the simulator raises HI Current")
    for lamp, state in (("Over Load", "on"), ("HI Current", "on"), ("Over Speed", "off")):
        wait_for(lambda: find(program, "unknown", lamp).description == lamp + ": " + state,
                 "the lamp read as '%s: %s'" % (lamp, state))
    for title in ("Measurements", "Internal Values", "Error List", "Forced Functions",
                  "Recording", "Live Switches", "Identification", "Operating Time", "Status"):
        wait_for(lambda: find(program, "panel", title).childCount > 1,
                 "the monitor's group '%s'" % title)
    wait_for(lambda: find(program, "combo box", labelled="V AC - Out").name == "LEVEL 3",
             "the ring 'V AC - Out' reads its item")
    switch = wait_for(lambda: find(program, "check box", "Generation Start"),
                      "the switch 'Generation Start'")
    check(switch is not None and not has_state(switch, pyatspi.STATE_CHECKED),
          "the switch 'Generation Start' reads off")
    press(switch, "Toggle")
    wait_for(lambda: has_state(find(program, "check box", "Generation Start"),
                               pyatspi.STATE_CHECKED), "the switch 'Generation Start' read on")


def check_parameters(program):
    press(find(program, "push button", "Parameters"))
    for title in ("PARAM Record", "Operating Mode", "Output Current", "CALIB Record"):
        wait_for(lambda: find(program, "panel", title), "the parameter group '%s'" % title)
    wait_for(lambda: find(program, "combo box", labelled="vOutLevel").name.startswith("LEVEL"),
             "the ring 'vOutLevel' reads its item")
    flag = "Bypass flag set: keeps the controller's value when PARAM is sent"
    wait_for(lambda: flag in find(program, "spin button", labelled="vDriverOn").description,
             "the bypass mark read on vDriverOn")
    wait_for(lambda: flag not in find(program, "spin button", labelled="vDriverOff").description,
             "no bypass mark on vDriverOff")


def check_compare(program):
    press(find(program, "push button", "Compare"))
    dialog = wait_for(lambda: find(program, "dialog"), "the compare window")
    if dialog is None:
        return
    wait_for(lambda: dialog.description == "3 fields differ", "the compare window reads its count")
    wait_for(lambda: find(dialog, "table").description == "3 fields differ",
             "the compare table reads its count")
    cancel = find(dialog, "push button", "Cancel")
    if cancel is not None:
        press(cancel)


def main():
    work = tempfile.mkdtemp(prefix="atspi-tree-")
    x_server = start_x_server()
    if x_server is None:
        return 1
    bus, sim, app = start(work)
    try:
        program = wait_for(the_program, "orvane-user on the AT-SPI bus")
        if program is None:
            check(app.poll() is None, "orvane-user still running (exit %s)" % app.poll())
            return 1
        link = find(program, "check box", "Link")
        check(link is not None and not has_state(link, pyatspi.STATE_CHECKED),
              "the link button reads off")
        ports = find(program, "combo box", labelled="Port")
        check(ports is not None and ports.name == "COM7", "the port ring reads its item COM7")
        press(link, "Toggle")
        wait_for(lambda: has_state(find(program, "check box", "Link"), pyatspi.STATE_CHECKED),
                 "the link button read on")
        check_monitor(program, sim)
        check_parameters(program)
        check_compare(program)
    finally:
        app.terminate()
        app.wait(10)
        sim_command(sim, "quit")
        sim.wait(10)
        for process in (bus, x_server):
            process.terminate()
            process.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
