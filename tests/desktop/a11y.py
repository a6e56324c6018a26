"""What assistive technology reads of the program's windows: the AT-SPI
tree of the accessibility bus, read as a screen reader reads it.

A private session bus (dbus-daemon) is started for a run; the program,
started with its address, reaches the accessibility bus through it (the bus
and its registry are started on demand by D-Bus activation, at-spi2-core).
Each read runs this file as a child process, which prints the tree of the
program's windows as JSON:

    [{"role": "dialog", "name": "About Zelt Control", "showing": true,
      "nodes": [{"role": "label", "name": "Zelt Control", "showing": true}, ...]}, ...]

Only the program's alerts and dialogs are read through: of its main window
(a frame) only the role and the name.

    a11y.py --dump APPLICATION
"""

import json
import os
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
READ_LIMIT_S = 20
# A tree deeper or wider than this is not the program's.
MAX_DEPTH = 40
MAX_NODES = 5000
# The windows whose nodes are read.
WALKED = ("alert", "dialog")


class SessionBus:
    """A D-Bus session bus of the run's own; its address goes into the
    environment of the program and of the reads. The bus and what it
    starts (the accessibility bus and its registry) end with stop ()."""

    def __init__(self):
        read, write = os.pipe()
        # The bus and the services it starts keep no pipe of the caller's
        # open: its address comes through a pipe of its own.
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write}"],
                                        pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.address = pipe.readline().strip()
        if not self.address:
            self.stop()
            raise RuntimeError("the session bus did not start")

    def environment(self, env):
        """The environment with the bus, and the accessibility bridge on."""
        env = dict(env)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        env.pop("NO_AT_BRIDGE", None)
        return env

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(READ_LIMIT_S)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def read_windows(bus, application):
    """The program's windows as assistive technology reads them (see the
    module's text); an empty list when the program is not on the bus yet."""
    result = subprocess.run(["/usr/bin/python3", "-B", os.path.abspath(__file__), "--dump", application],
                            env=bus.environment(os.environ), capture_output=True, text=True, timeout=READ_LIMIT_S)
    if result.returncode != 0:
        raise RuntimeError(f"the accessibility tree could not be read: {result.stderr[-2000:]}")
    return json.loads(result.stdout)


# GTK 3's accessible of a text entry answers no state set once its entry is
# destroyed, and the accessibility bridge, which still keeps it, asks for one
# when a reader reads the tree: ATK then logs this, and GLib the release of
# the set it did not get. A plain GTK window with an entry destroyed between
# two reads does the same.
_ENTRY_GONE = "atk_state_set_contains_state: assertion 'ATK_IS_STATE_SET (set)' failed"
_SET_RELEASED = "g_object_unref: assertion 'G_IS_OBJECT (object)' failed"


def bridge_faults(lines):
    """The indexes of the log lines of that fault (for expect_no_warnings):
    each line of it, and a release of a set that follows it."""
    found = set()
    last = None
    for index, line in enumerate(lines):
        if _ENTRY_GONE in line:
            found.add(index)
            last = index
        elif _SET_RELEASED in line and last is not None and index - last <= 2:
            found.add(index)
        elif line.strip():
            last = None
    return found


def texts(window, roles=("label",)):
    """The names of the window's showing nodes of the roles."""
    return [node["name"] for node in window["nodes"] if node["role"] in roles and node["showing"]]


def _dump(application):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def showing(node):
        states = node.get_state_set()
        return bool(states and states.contains(Atspi.StateType.SHOWING))

    def describe(node):
        return {"role": node.get_role_name(), "name": node.get_name() or "", "showing": showing(node)}

    windows = []
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is None or app.get_name() != application:
            continue
        for number in range(app.get_child_count()):
            window = app.get_child_at_index(number)
            if window is None:
                continue
            shown = describe(window)
            nodes = []
            stack = [(window, 0)] if shown["role"] in WALKED else []
            while stack and len(nodes) < MAX_NODES:
                node, depth = stack.pop()
                if node is not window:
                    nodes.append(describe(node))
                if depth < MAX_DEPTH:
                    for child in reversed(range(node.get_child_count())):
                        found = node.get_child_at_index(child)
                        if found is not None:
                            stack.append((found, depth + 1))
            shown["nodes"] = nodes
            windows.append(shown)
    print(json.dumps(windows))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--dump":
        _dump(sys.argv[2])
    else:
        print(__doc__)
        sys.exit(2)
