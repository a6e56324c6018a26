"""The program's alerts on an X display with its venue folder made not
writable, worked with real pointer and key input (xdotool) against a
simulated speaker, at scales 1 and 2 (GDK_SCALE), each run in a fresh home:

- a change in the editor (New Room) is saved by the autosave while the
  folder is writable; once it is not (bound read-only over itself), the
  next change brings the autosave's alert, alone on the screen;
- a quit asked while that alert is up (Ctrl+Q in the main window, Ctrl+Q
  in the alert, or the window manager's close of the main window) leaves
  the alert as it is, with a line that the quit follows; Return closes the
  alert, and then the quit question ("Try to save it again?") shows, alone;
- a quit asked at once after a change, before the autosave's next tick,
  shows the quit question alone, and no autosave alert comes over it while
  it waits;
- with the folder writable again, Return (Yes) on the question saves the
  venue, with every room added, and the program ends with exit 0;
- assistive technology reads each alert's texts (the AT-SPI tree through a
  session bus of the run's own; left out where the accessibility bridge is
  off, NO_AT_BRIDGE);
- GLib, GDK and GTK log no warning (but for the one that GTK's accessible
  of a destroyed text entry brings while the tree is read, a11y.py's
  bridge_faults).

Pictures of the quit question (quit-question.png) and of the autosave alert
with its quit line (autosave-alert.png) lie in each run's folder when --keep
names one.

    program_alerts.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it as root (the read-only bind mount) under xvfb-run with a screen of at
least 2560 x 1664 (the window at scale 2), inside a private network and
mount namespace (netns-run).
"""

import glob
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from a11y import SessionBus, bridge_faults, read_windows, texts  # noqa: E402
from demo import PID  # noqa: E402
from program_endtoend import (Program, centre, expect_no_warnings, script_main, start_simulator,  # noqa: E402
                              wait_for, xshot)
from program_window import send_delete_window  # noqa: E402

APPLICATION = "zelt-control"
SAVE_FAILED = "could not be saved"
QUIT_QUESTION = "Try to save it again?"
QUIT_FOLLOWS = "Quit follows when this message is closed."
# The autosave ticks every 3 s; a change is saved at the first tick after it.
AUTOSAVE_WAIT_S = 15
# Long enough for the autosave's ticks to come while the question waits.
QUESTION_WATCH_S = 7


def venues_folder(env):
    return os.path.join(env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control", "Venues")


def venue_rooms(env):
    """The number of rooms of each venue file: {file name: rooms}."""
    found = {}
    for path in glob.glob(os.path.join(venues_folder(env), "*.venue")):
        try:
            with open(path) as file:
                found[os.path.basename(path)] = len(json.load(file).get("rooms", []))
        except (OSError, ValueError):
            continue
    return found


class ReadOnly:
    """The folder bound read-only over itself (root, in the run's own mount
    namespace), or without its write permission elsewhere."""

    def __init__(self, folder):
        self.folder = folder
        self.bound = os.geteuid() == 0
        if self.bound:
            subprocess.run(["mount", "--bind", folder, folder], check=True)
            subprocess.run(["mount", "-o", "remount,bind,ro", folder, folder], check=True)
        else:
            os.chmod(folder, 0o500)

    def end(self):
        if self.bound:
            subprocess.run(["umount", self.folder], check=True)
            self.bound = False
        else:
            os.chmod(self.folder, 0o700)


class Alerts:
    """The program's alert windows: on the X screen, and as assistive
    technology reads them where the bridge is on."""

    def __init__(self, program, bus, main_windows):
        self.program = program
        self.bus = bus
        self.main = main_windows

    def on_screen(self):
        return sorted(self.program.visible() - self.main)

    def read(self):
        """The alerts (AT-SPI role "alert") showing, each its labels' texts;
        None where the bridge is off."""
        if self.bus is None:
            return None
        return [texts(window) for window in read_windows(self.bus, APPLICATION)
                if window["role"] == "alert" and window["showing"]]

    def wait_one(self, what, words):
        """The one alert window once it shows and (where the tree is read)
        holds the words; its window id."""
        shown = wait_for(lambda: self.on_screen() or None, what)
        if self.bus is not None:
            wait_for(lambda: (lambda read: read if read and any(words in line for line in read[0]) else None)(
                self.read()), f"{what}: its text read")
        return shown

    def expect_alone(self, failures, label, what, words):
        """Exactly one alert on the screen and in the tree, holding the words."""
        shown = self.on_screen()
        failures.expect(len(shown) == 1, f"{label}: {what} alone on the screen ({len(shown)} alert windows)")
        read = self.read()
        if read is not None:
            failures.expect(len(read) == 1 and any(words in line for line in read[0]),
                            f"{label}: {what} alone and readable ({read})")
        return read


def new_room(program, what):
    description = program.probe()
    button = next((control for control in description["venueHeader"]["controls"]
                   if control["name"] == "New Room" and control["kind"] == "button"), None)
    if button is None:
        raise RuntimeError(f"{what}: no New Room button in the header")
    program.click(program.on_screen(description, centre(button["rect"])))


def key_in(program, window, keys):
    program.xdotool("windowfocus", "--sync", window)
    program.xdotool("key", keys)


def run(args, folder, scale, route, failures):
    label = f"scale {scale}, {route}"
    bus = None if os.environ.get("NO_AT_BRIDGE") else SessionBus()
    sim = start_simulator(args, folder)
    program = None
    read_only = None
    try:
        env = {"DBUS_SESSION_BUS_ADDRESS": bus.address} if bus else {}
        program = Program(args, folder, scale, env=env)
        if not failures.expect(program.window is not None, f"{label}: the window maps"):
            return
        description = program.listed([PID], f"{label}: {PID} listed")
        failures.expect(description["venue"]["editing"], f"{label}: the first start edits a new venue")
        main_windows = program.visible()
        alerts = Alerts(program, bus, main_windows)

        # A change saved by the autosave while the folder is writable.
        new_room(program, label)
        saved = wait_for(lambda: venue_rooms(program.env) or None, f"{label}: the autosave writes the venue",
                         AUTOSAVE_WAIT_S)
        rooms = max(saved.values())
        read_only = ReadOnly(venues_folder(program.env))

        if route == "at once":
            # The quit asked right after a change: the save at the quit fails
            # and asks; the autosave's ticks meanwhile bring nothing over it.
            new_room(program, label)
            rooms += 1
            key_in(program, program.window, "ctrl+q")
        else:
            new_room(program, label)
            rooms += 1
            alert = int(alerts.wait_one(f"{label}: the autosave's alert", SAVE_FAILED)[0])
            alerts.expect_alone(failures, label, "the autosave's alert", SAVE_FAILED)
            if route == "ctrl+q in the window":
                key_in(program, program.window, "ctrl+q")
            elif route == "ctrl+q in the alert":
                key_in(program, alert, "ctrl+q")
            else:
                send_delete_window(program.window)
            if bus is not None:
                wait_for(lambda: (lambda read: read if read and any(QUIT_FOLLOWS in line for line in read[0])
                                  else None)(alerts.read()), f"{label}: the alert says the quit follows")
            failures.expect(program.process.poll() is None, f"{label}: the program waits for the alert")
            read = alerts.expect_alone(failures, label, "the autosave's alert with the quit asked", SAVE_FAILED)
            print(f"{label}: the autosave's alert, the quit asked while it is up: {read}", flush=True)
            xshot(os.path.join(folder, "autosave-alert.png"))
            key_in(program, alert, "Return")
            wait_for(lambda: str(alert) not in program.visible(), f"{label}: the autosave's alert closed by Return")

        question = int(alerts.wait_one(f"{label}: the quit question", QUIT_QUESTION)[0])
        read = alerts.expect_alone(failures, label, "the quit question", QUIT_QUESTION)
        print(f"{label}: the quit question: {read}", flush=True)
        xshot(os.path.join(folder, "quit-question.png"))
        # The autosave keeps ticking while the question waits: nothing comes over it.
        deadline = time.monotonic() + QUESTION_WATCH_S
        while time.monotonic() < deadline:
            shown = alerts.on_screen()
            if not failures.expect(shown == [str(question)],
                                   f"{label}: the quit question stays alone while it waits ({shown})"):
                break
            time.sleep(0.2)
        alerts.expect_alone(failures, label, "the quit question after the autosave's ticks", QUIT_QUESTION)

        # Writable again, Yes saves and the program ends.
        read_only.end()
        read_only = None
        key_in(program, question, "Return")
        code = program.wait_exit()
        failures.expect(code == 0, f"{label}: exit 0 once the venue is saved (got {code})")
        saved = venue_rooms(program.env)
        failures.expect(list(saved.values()) == [rooms], f"{label}: the venue saved with its {rooms} rooms ({saved})")
        print(f"{label}: Yes with the folder writable saved {saved} and ended with exit {code}", flush=True)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError, KeyError) as error:
        failures.expect(False, f"{label}: {error!r}")
    finally:
        if read_only is not None:
            read_only.end()
        if program is not None:
            program.stop()
        sim.stop()
        if bus is not None:
            bus.stop()
        if program is not None:
            expect_no_warnings(failures, label, [os.path.join(folder, "program.log")],
                               bridge_faults if bus is not None else None)


if __name__ == "__main__":
    sys.exit(script_main("program_alerts", __doc__, run,
                         ((1, "ctrl+q in the window"), (2, "close of the window"), (2, "ctrl+q in the alert"),
                          (1, "at once")),
                         folder_of=lambda entry: f"scale{entry[0]}-{entry[1].replace(' ', '-')}"))
