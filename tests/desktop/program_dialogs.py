"""The program's dialogs on an X display, worked with real pointer and key
input (xdotool) against two simulated speakers, once at scale 1 and once at
scale 2 (GDK_SCALE), each run in fresh folders:

Each menu item is chosen on the menu bar: a click on File, the arrow keys
to its menu, a click on the item.

- Speakers/Wi-Fi Setup... opens the Wi-Fi setup,
  which lists the networks both speakers report (the one both see first in
  its row's cells as seen by all, the others greyed); a click on the locked
  network shows the password entry, the password typed there shows as
  bullets only, Return there (Join, the dialog's default) hands the network
  and the password to both speakers (the simulator knows the password by
  its length and SHA-256), and so does a click on Join after the network
  is chosen again; the dialog shows the joining text, and Close ends it;
- with a speaker selected, Speakers/Firmware Update... opens its firmware
  update, which lists the packages of the DFU folder; a click on a package
  and on Update sends its three files to the speaker, which checks the
  image, starts the update and announces a power cycle, and the dialog shows
  the status and the speaker's text; Close ends it;
- Help/About opens the about box with the program's name and its name and
  version text, both read by assistive technology (the AT-SPI tree through
  a session bus of the run's own, a11y.py; left out where the bridge is
  off, NO_AT_BRIDGE) with its OK; OK closes it, and so does Escape when it
  is opened again;
- Return presses the default button of the about box (OK) and of the
  firmware update (Close), and Escape closes each of the three dialogs;
- no password reaches the program's output, its window description, its
  documents or settings, or the simulator's log; the program ends with
  exit 0 and GLib, GDK and GTK log no warning.

The program describes its windows on request through its test hook
ZC_WINDOW_PROBE (a folder): the dialogs on screen with their texts,
controls and list rows, in dialog units.

    program_dialogs.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it under xvfb-run with a screen of at least 2560 x 1664 (the window at
scale 2), inside a private network namespace.
"""

import hashlib
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from a11y import SessionBus, bridge_faults, read_windows, texts as read_texts  # noqa: E402
from demo import environment, make_firmware_package  # noqa: E402
from program_endtoend import (Program, centre, expect_no_warnings, row_of, script_main, start_simulator,  # noqa: E402
                              wait_for, xshot)

APPLICATION = "zelt-control"
SPEAKERS = ["SIM-0001", "SIM-0002"]
# Each speaker's scan list: "Studio" is seen by both and locked.
SCANS = ["Studio*80*locked|Cafe*55", "Studio*60*locked|Lobby*35"]
NETWORK = "Studio"
PASSWORD = "correct horse 42"
# The rescan waits 10 s after the speakers' lists changed.
WIFI_WAIT_S = 40
PACKAGE, BROKEN = "fw-2.1", "fw-2.0-incomplete"
IMAGE_BYTES = 256 * 1024
POWER_CYCLE = "Update installed - Power Cycle the speaker"
# The menus of the menu bar from the left, and their items.
MENUS = {"File": ["New", "Save", "Quit"], "Speakers": ["Wi-Fi Setup\u2026", "Firmware Update\u2026"],
         "Help": ["About"]}


def answer(value, condition):
    """The value where the condition holds for it, else None (for wait_for)."""
    return value if condition(value) else None


def dialog_named(description, title):
    return next((dialog for dialog in description.get("dialogs", []) if dialog["title"].startswith(title)), None)


def control_named(dialog, name):
    return next((control for control in dialog["controls"] if control["name"] == name), None)


def texts_of(dialog):
    return [text["text"] for text in dialog["texts"]]


def dialog_until(program, title, condition, what, tag="dialog", limit=None):
    """The dialog of the title once the condition holds for it, asking the
    program for its description again until then."""
    def shown():
        dialog = dialog_named(program.probe(tag), title)
        return dialog if dialog and condition(dialog) else None

    return wait_for(shown, what) if limit is None else wait_for(shown, what, limit=limit)


def make_packages(env):
    """A whole package and one without its image, in the DFU folder; the image's MD5."""
    image = bytes((index * 7919) % 251 for index in range(IMAGE_BYTES))
    make_firmware_package(env, PACKAGE, image)
    make_firmware_package(env, BROKEN, None)
    return hashlib.md5(image).hexdigest()


class Dialogs(Program):
    """The program with its dialogs: menus by clicks, dialogs found on screen."""

    def choose(self, menu, item):
        """Opens the menu by a click on File and the arrow keys, then clicks
        the item in its popup."""
        x, y, _, height = self.geometry()
        bar = height - self.probe_height * self.scale
        before = self.visible()
        self.click((x + 12 * self.scale, y + bar // 2))
        first = wait_for(lambda: sorted(self.visible() - before), "the File menu")
        names = list(MENUS)
        for _ in range(names.index(menu)):
            self.xdotool("key", "Right")
        popup = first[0]
        if menu != "File":
            popup = wait_for(lambda: answer(sorted(self.visible() - before), lambda shown: shown and shown != first),
                             f"the {menu} menu")[0]
        popup = int(popup)
        left, top, width, popup_height = self.geometry_of(popup)
        items = MENUS[menu]
        index = items.index(item)
        self.click((left + width // 2, top + popup_height * (2 * index + 1) // (2 * len(items))))

    def dialog_window(self, title):
        found = wait_for(lambda: self.search("--onlyvisible", "--name", title),
                         f"the window {title!r}")
        return int(found[0])

    def dialog_origin(self, window, dialog):
        x, y, _, height = self.geometry_of(window)
        return x, y + height - dialog["height"] * self.scale

    def at(self, origin, point):
        return (origin[0] + int(point[0] * self.scale + self.scale // 2),
                origin[1] + int(point[1] * self.scale + self.scale // 2))

    def gone(self, window):
        return str(window) not in self.visible()


def simulator_joins(sim):
    joins = []
    for index in range(len(SPEAKERS)):
        sim.command(f"select {index}")
        joins.append(sim.command("wifi"))
    sim.command("select 0")
    return joins


def subscribed(sim):
    """Whether the program subscribed to every speaker: what a speaker sends
    after that reaches the program behind its synchronization."""
    found = []
    for index in range(len(SPEAKERS)):
        sim.command(f"select {index}")
        found.append(any(line.startswith("Subscribe ") for line in sim.command("log")))
    sim.command("select 0")
    return all(found)


def report_networks(sim):
    """Each speaker reports what it sees (kept by no speaker, so sent once
    the program subscribed: a synchronization after it would not hold it);
    the program lists it 10 s later."""
    wait_for(lambda: subscribed(sim), "the program subscribed to every speaker")
    for index, scan in enumerate(SCANS):
        sim.command(f"select {index}")
        sim.command(f"pl Speaker/wifi_networks 0 {scan}")
    sim.command("select 0")


def wifi_setup(program, sim, label, failures, folder):
    program.choose("Speakers", "Wi-Fi Setup\u2026")
    window = program.dialog_window("Wi-Fi Setup")

    def listed(dialog):
        rows = control_named(dialog, "Networks")["rows"]
        return len(rows) == 3 and all(row["rect"] for row in rows)

    dialog = dialog_until(program, "Wi-Fi Setup", listed, f"{label}: the networks of both speakers listed", "wifi",
                          WIFI_WAIT_S)
    rows = {row["cells"][0]: row for row in control_named(dialog, "Networks")["rows"]}
    print(f"{label}: the Wi-Fi setup lists {[row['cells'] for row in rows.values()]}", flush=True)
    failures.expect(sorted(rows) == ["Cafe", "Lobby", NETWORK], f"{label}: the three networks ({sorted(rows)})")
    studio = rows.get(NETWORK)
    if not failures.expect(studio is not None, f"{label}: {NETWORK} listed"):
        return
    failures.expect(studio["cells"] == [NETWORK, "Locked", "60 %", "Yes"] and not studio["dimmed"],
                    f"{label}: {NETWORK} is locked, as strong as its weakest report, seen by all ({studio})")
    failures.expect(all(rows[name]["dimmed"] and rows[name]["cells"][3] == "No" for name in ("Cafe", "Lobby")),
                    f"{label}: the networks one speaker sees are greyed")
    failures.expect(not control_named(dialog, "Password")["shown"], f"{label}: no password entry before a choice")

    origin = program.dialog_origin(window, dialog)
    program.click(program.at(origin, centre(studio["rect"])))
    dialog = dialog_until(program, "Wi-Fi Setup", lambda shown: control_named(shown, "Password")["shown"],
                          f"{label}: the password entry shown", "chosen")
    failures.expect(f"Network: {NETWORK}" in texts_of(dialog),
                    f"{label}: the chosen network named ({texts_of(dialog)})")
    entry = control_named(dialog, "Password")
    program.click(program.at(origin, centre(entry["rect"])))
    program.xdotool("type", "--delay", "20", PASSWORD)
    xshot(os.path.join(folder, "wifi-password.png"))
    # Return in the password entry presses Join, the dialog's default.
    program.xdotool("key", "Return")

    digest = hashlib.sha256(PASSWORD.encode()).hexdigest()
    wanted = f"join '{NETWORK}' length {len(PASSWORD)} sha256 {digest}"

    def joined(times):
        return lambda found: all(sum(line.count(wanted) for line in lines) >= times for lines in found)

    joins = wait_for(lambda: answer(simulator_joins(sim), joined(1)),
                     f"{label}: Return in the password entry tells both speakers to join {NETWORK}")
    print(f"{label}: Join by Return reached both speakers: {joins}", flush=True)

    # Chosen again, the password typed and held as bullets, a click on Join.
    dialog = dialog_until(program, "Wi-Fi Setup", lambda shown: not control_named(shown, "Password")["shown"],
                          f"{label}: the password entry hidden after the Join by Return", "joined")
    studio = next(row for row in control_named(dialog, "Networks")["rows"] if row["cells"][0] == NETWORK)
    program.click(program.at(origin, centre(studio["rect"])))
    dialog = dialog_until(program, "Wi-Fi Setup", lambda shown: control_named(shown, "Password")["shown"],
                          f"{label}: the password entry shown again", "again")
    program.click(program.at(origin, centre(control_named(dialog, "Password")["rect"])))
    program.xdotool("type", "--delay", "20", PASSWORD)
    # A click on the dialog's ground (its margin) ends the edit: the password
    # is held, shown as bullets.
    program.click(program.at(origin, (4, 4)))
    bullets = "\u2022" * len(PASSWORD)
    dialog = dialog_until(program, "Wi-Fi Setup", lambda shown: control_named(shown, "Password")["text"] == bullets,
                          f"{label}: the typed password held, shown as bullets", "typed")
    program.click(program.at(origin, centre(control_named(dialog, "Join")["rect"])))
    joins = wait_for(lambda: answer(simulator_joins(sim), joined(2)),
                     f"{label}: a click on Join tells both speakers to join {NETWORK} again")
    print(f"{label}: Join by a click reached both speakers: {joins}", flush=True)
    dialog = dialog_named(program.probe("joining"), "Wi-Fi Setup")
    failures.expect(f"Speakers joining network: {NETWORK} ..." in texts_of(dialog),
                    f"{label}: the joining text shown ({texts_of(dialog)})")
    failures.expect(not control_named(dialog, "Password")["shown"], f"{label}: the password entry hidden after Join")
    screen = xshot(os.path.join(folder, "wifi-dialog.png"))
    left, top = origin
    failures.expect(screen.pixel(left + 4, top + 4) is not None, f"{label}: the dialog on the screen")
    program.click(program.at(origin, centre(control_named(dialog, "Close")["rect"])))
    wait_for(lambda: program.gone(window), f"{label}: the Wi-Fi setup closed by Close")


def firmware_update(program, sim, label, failures, folder, digest):
    sim.command("firmware powercycle")
    description = program.probe("select")
    row = row_of(description, SPEAKERS[0])
    program.click(program.on_screen(description, centre(row["rect"])))
    wait_for(lambda: row_of(program.probe("selected"), SPEAKERS[0])["selected"], f"{label}: {SPEAKERS[0]} selected")
    program.choose("Speakers", "Firmware Update\u2026")
    window = program.dialog_window("Firmware Update")
    dialog = dialog_until(program, "Firmware Update", lambda shown: True, f"{label}: the firmware update", "firmware")
    failures.expect(dialog["title"] == f"Firmware Update \u2013 {row['name']} {SPEAKERS[0]}",
                    f"{label}: titled {dialog['title']!r}")
    rows = {row["cells"][0]: row for row in control_named(dialog, "Packages")["rows"]}
    failures.expect(sorted(rows) == sorted([PACKAGE, BROKEN]), f"{label}: the DFU folder's packages ({sorted(rows)})")
    failures.expect(not control_named(dialog, "Update")["enabled"], f"{label}: Update waits for a package")
    origin = program.dialog_origin(window, dialog)
    program.click(program.at(origin, centre(rows[PACKAGE]["rect"])))
    dialog = dialog_until(program, "Firmware Update", lambda shown: control_named(shown, "Update")["enabled"],
                          f"{label}: {PACKAGE} chosen", "package")
    before = program.visible()
    program.click(program.at(origin, centre(control_named(dialog, "Update")["rect"])))

    # While the files go out a progress window may show; its picture is kept.
    try:
        wait_for(lambda: [window for window in program.search("--onlyvisible", "--name", "Transfering")
                          if window not in before], "the progress window", limit=2)
    except TimeoutError:
        pass
    else:
        xshot(os.path.join(folder, "firmware-progress.png"))
        print(f"{label}: the progress window showed while the files went out", flush=True)

    dialog = dialog_until(program, "Firmware Update", lambda shown: f"Speaker: {POWER_CYCLE}" in texts_of(shown),
                          f"{label}: the speaker's power cycle shown", "update", 60)
    failures.expect("Status: Files sent, update started" in texts_of(dialog),
                    f"{label}: the status after the transfer ({texts_of(dialog)})")
    log = sim.command("log")
    stored = [line.split()[1] for line in log if line.startswith("stored ")]
    failures.expect(stored == ["fw-local-upgrade.sh", "fw-local-upgrade.md5", "DFU/upgrade.bin"],
                    f"{label}: the package's three files stored in order ({stored})")
    failures.expect(any(line == f"stored DFU/upgrade.bin {IMAGE_BYTES} bytes md5 {digest}" for line in log),
                    f"{label}: the image arrived whole")
    failures.expect("firmware start power cycle" in log, f"{label}: the speaker started the update")
    print(f"{label}: firmware package {PACKAGE} sent; the dialog shows {texts_of(dialog)}", flush=True)
    xshot(os.path.join(folder, "firmware-dialog.png"))
    program.click(program.at(origin, centre(control_named(dialog, "Close")["rect"])))
    wait_for(lambda: program.gone(window), f"{label}: the firmware update closed by Close")


def read_dialog(bus, title):
    """The dialog's labels and buttons as assistive technology reads them;
    None while the dialog is not in the tree."""
    for window in read_windows(bus, APPLICATION):
        if window["role"] == "dialog" and window["name"] == title and window["showing"]:
            return {"labels": read_texts(window), "buttons": read_texts(window, ("push button",))}
    return None


def about_box(program, label, failures, folder, bus):
    for ending in ("OK", "Escape"):
        program.choose("Help", "About")
        window = program.dialog_window("About Zelt Control")
        dialog = dialog_until(program, "About Zelt Control", lambda shown: True, f"{label}: the about box", "about")
        texts = texts_of(dialog)
        failures.expect(texts[:1] == ["Zelt Control"] and len(texts) == 2 and
                        texts[1].startswith("Zelt Control 1.5.0.58513 "), f"{label}: the name and version ({texts})")
        if bus is not None and ending == "OK":
            # What a screen reader reads of it: the name, the version and OK.
            read = wait_for(lambda: answer(read_dialog(bus, "About Zelt Control"),
                                           lambda found: found is not None and found["labels"] == texts),
                            f"{label}: the about box's texts read as assistive technology reads them")
            failures.expect(read["buttons"] == ["OK"], f"{label}: the about box's OK read ({read})")
            print(f"{label}: assistive technology reads the about box: {read}", flush=True)
        if ending == "OK":
            xshot(os.path.join(folder, "about.png"))
            origin = program.dialog_origin(window, dialog)
            program.click(program.at(origin, centre(control_named(dialog, "OK")["rect"])))
        else:
            # The keys go to the window under the pointer (there is no window manager).
            left, top, width, height = program.geometry_of(window)
            program.xdotool("mousemove", left + width // 2, top + height // 4)
            program.xdotool("key", "Escape")
        wait_for(lambda: program.gone(window), f"{label}: the about box closed by {ending}")
        failures.expect(not program.probe("closed").get("dialogs"), f"{label}: no dialog left after {ending}")


def dialog_keys(program, label, failures):
    """Return presses each dialog's default button (About's OK, the firmware
    update's Close), Escape cancels each; both close these dialogs."""
    cases = [("Help", "About", "About Zelt Control"), ("Speakers", "Firmware Update\u2026", "Firmware Update"),
             ("Speakers", "Wi-Fi Setup\u2026", "Wi-Fi Setup")]
    for menu, item, title in cases:
        keys = ("Escape",) if title == "Wi-Fi Setup" else ("Return", "Escape")
        for key in keys:
            program.choose(menu, item)
            window = program.dialog_window(title)
            dialog_until(program, title, lambda shown: True, f"{label}: {title} open for {key}", "keys")
            # The keys go to the window under the pointer (there is no window manager).
            left, top, width, height = program.geometry_of(window)
            program.xdotool("mousemove", left + width // 2, top + height // 4)
            program.xdotool("key", key)
            wait_for(lambda: program.gone(window), f"{label}: {title} closed by {key}")
            failures.expect(not program.probe("closed").get("dialogs"), f"{label}: no dialog left after {key}")
        print(f"{label}: {title} closed by {' and by '.join(keys)}", flush=True)


def secrets_kept(folder, failures, label):
    """The password in no file of the run: logs, descriptions, documents, settings."""
    needle = PASSWORD.encode()
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith(".png"):
                continue
            with open(os.path.join(root, name), "rb") as file:
                failures.expect(needle not in file.read(),
                                f"{label}: no password in {os.path.relpath(os.path.join(root, name), folder)}")


def run(args, folder, scale, failures):
    sim = start_simulator(args, folder, ["--count", str(len(SPEAKERS))])
    program = None
    label = f"scale {scale}"
    bus = None if os.environ.get("NO_AT_BRIDGE") else SessionBus()
    try:
        # The packages lie in the DFU folder before the program starts.
        digest = make_packages(environment(folder))
        program = Dialogs(args, folder, scale, env={"DBUS_SESSION_BUS_ADDRESS": bus.address} if bus else None)
        if not failures.expect(program.window is not None, f"{label}: the window maps"):
            return
        program.listed(SPEAKERS, f"{label}: both speakers listed")
        # The networks are listed while the other dialogs are worked.
        report_networks(sim)
        firmware_update(program, sim, label, failures, folder, digest)
        about_box(program, label, failures, folder, bus)
        wifi_setup(program, sim, label, failures, folder)
        dialog_keys(program, label, failures)
        program.end("close", failures, label)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError) as error:
        failures.expect(False, f"{label}: {error}")
    finally:
        if program is not None:
            program.stop()
        with open(os.path.join(folder, "simspeaker-control.log"), "w") as file:
            try:
                file.write("\n".join(sim.command("log")) + "\n")
            except (RuntimeError, BrokenPipeError):
                pass
        sim.stop()
        if bus is not None:
            bus.stop()
        secrets_kept(folder, failures, label)
        if program is not None:
            expect_no_warnings(failures, label, [os.path.join(folder, "program.log")],
                               bridge_faults if bus is not None else None)


if __name__ == "__main__":
    sys.exit(script_main("program_dialogs", __doc__, run, ((1,), (2,))))
