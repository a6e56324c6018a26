"""The program's window used longer, as a new user works it, on an X
display with real pointer and key input (xdotool) against three simulated
speakers of one model (Zelt J5), once at scale 1 and once at scale 2
(GDK_SCALE), each in a fresh home folder:

- the speakers report their Wi-Fi networks and Speakers/Wi-Fi Setup... is
  opened at once: it lists the networks as it opens, well before the 10 s
  after which the reports would be rescanned (the times are reported);
- the three speakers are dragged onto the plan; each meter strip names its
  speaker by name and identifier in two lines, inside the strip, on the
  screen and in the program's render, so that the three strips differ;
- a right press on a placed speaker shows its menu, whose "Mute Speaker"
  and "Solo Speaker" entries show a check mark while the speaker is muted
  (by the device, and by the entry itself) or soloed (by the entry), and
  none otherwise (the check column of the menu on the screen);
- "New Room" twice: the header's Room list offers "New Group...",
  "New Group... 2" and "New Group... 3"; the active room renamed "Stage" in
  the room row's entry is "Stage" in the list; the list opened by a click
  shows the rooms, and a click on the first one makes it the active room;
- the venue saved by Ctrl+S, the venue list by "Venues" and the venue
  opened again by a click on its name: the room row names the mode
  ("Monitor Mode", on the screen and in the render) and the Room list the
  stored titles;
- the program ends with exit 0 on File/Quit (scale 1) or the window
  manager's close (scale 2), and GLib, GDK and GTK log no warning.

Screenshots of the room row, the opened Room list, the meter strips, the
speaker's menu and the Wi-Fi setup lie in the run's folder when --keep names
one.

    program_longer_use.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it under xvfb-run with a screen of at least 2560 x 1664 (the window at
scale 2), inside a private network namespace.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from demo import sent_value  # noqa: E402
from program_dialogs import Dialogs, control_named, dialog_until, texts_of  # noqa: E402
from program_display import Grab, grab_rect  # noqa: E402
from program_endtoend import (Picture, centre, expect_no_warnings, position_of, row_of, script_main,  # noqa: E402
                              start_simulator, wait_for, xshot)
from program_plan import Plan, cells  # noqa: E402
from program_venues import venue_files, venue_row  # noqa: E402

SPEAKERS = ["SIM-0001", "SIM-0002", "SIM-0003"]
MODEL = "ZeltJ5"
# What each speaker reports of the Wi-Fi networks it sees.
SCANS = ["Studio*80*locked|Cafe*55", "Studio*60*locked|Lobby*35", "Studio*70*locked"]
NETWORKS = ["Cafe", "Lobby", "Studio"]
# The setup rescans the reports 10 s after the first of them; opened before,
# it lists them at once.
RESCAN_S = 10
NEW_ROOMS = ["New Group...", "New Group... 2", "New Group... 3"]
RENAMED = "Stage"
VENUE = "My New Venue"


def dark(pixel):
    return pixel is not None and sum(pixel) < 384


def expect_shown(program, failures, condition, what, tag="probe", limit=15):
    """The window's description once the condition holds for it; after the
    limit, a failure and the last description, so that the run goes on."""
    deadline = time.monotonic() + limit
    while True:
        description = program.probe(tag)
        if condition(description):
            return description
        if time.monotonic() > deadline:
            failures.expect(False, f"{what}: not within {limit} s")
            return description
        time.sleep(0.1)


def subscribed(sim):
    """Whether the program subscribed to every speaker: what a speaker sends
    after that reaches the program behind its synchronization."""
    found = []
    for index in range(len(SPEAKERS)):
        sim.command(f"select {index}")
        found.append(any(line.startswith("Subscribe ") for line in sim.command("log")))
    sim.command("select 0")
    return all(found)


def combo(description):
    """The header's Room list."""
    return next((control for control in description["venueHeader"]["controls"] if control["kind"] == "combo"), None)


def room_entry(description):
    """The room row's title: its first entry."""
    return next((control for control in description["roomRow"] if control["kind"] == "entry"), None)


def mode_text(description):
    labels = description.get("roomRowLabels", [])
    return labels[0] if labels else None


def ink_in(picture, origin, rect, scale):
    """Dark device pixels of the rectangle (window units) in the picture."""
    left, top, right, bottom = (value * scale for value in rect)
    return sum(dark(picture.pixel(origin[0] + x, origin[1] + y)) for y in range(top, bottom)
               for x in range(left, right))


def wifi_opened_early(program, sim, label, failures, folder):
    """The networks reported, the setup opened at once: listed as it opens."""
    wait_for(lambda: subscribed(sim), f"{label}: the program subscribed to every speaker")
    for index, scan in enumerate(SCANS):
        sim.command(f"select {index}")
        sim.command(f"pl Speaker/wifi_networks 0 {scan}")
    sim.command("select 0")
    reported = time.monotonic()
    program.choose("Speakers", "Wi-Fi Setup\u2026")
    window = program.dialog_window("Wi-Fi Setup")
    opened = time.monotonic() - reported

    def listed(dialog):
        rows = control_named(dialog, "Networks")["rows"]
        return len(rows) == len(NETWORKS) and all(row["rect"] for row in rows)

    # The first description of the open setup already lists them.
    first = dialog_until(program, "Wi-Fi Setup", lambda shown: True, f"{label}: the Wi-Fi setup", "opened")
    described = time.monotonic() - reported
    dialog = dialog_until(program, "Wi-Fi Setup", listed, f"{label}: the reported networks listed", "wifi",
                          3 * RESCAN_S)
    shown = time.monotonic() - reported
    print(f"{label}: the Wi-Fi setup opened {opened:.1f} s after the reports, was described after {described:.1f} s "
          f"and listed them after {shown:.1f} s", flush=True)
    failures.expect(listed(first), f"{label}: the setup lists the reported networks as it opens "
                    f"({len(control_named(first, 'Networks')['rows'])} rows, {texts_of(first)})")
    names = sorted(row["cells"][0] for row in control_named(dialog, "Networks")["rows"])
    failures.expect(names == NETWORKS, f"{label}: the networks listed ({names})")
    failures.expect("No speaker has reported a Wi-Fi network yet." not in texts_of(dialog),
                    f"{label}: no word of missing reports ({texts_of(dialog)})")
    Grab(*program.geometry_of(window)).save(os.path.join(folder, "wifi-early.png"))
    origin = program.dialog_origin(window, dialog)
    program.click(program.at(origin, centre(control_named(dialog, "Close")["rect"])))
    wait_for(lambda: program.gone(window), f"{label}: the Wi-Fi setup closed by Close")


def place_speakers(program, sim, description, label):
    """The three speakers dragged from their rows into cells of the plan."""
    plan = Plan(program, description)
    for index, pid in enumerate(SPEAKERS):
        place = (1 + 2 * index, 1)
        program.drag(program.on_screen(description, centre(row_of(description, pid)["rect"])),
                     plan.on_screen(description, plan.aim(*place)))
        description = program.probe_until(lambda now: cells(now).get(pid) == plan.cell(*place),
                                          f"{label}: {pid} placed in the cell {plan.cell(*place)}")
        # A placed speaker is reset and given its settings: the menu's
        # values are looked at after that.
        sim.command(f"select {index}")
        wait_for(lambda: sent_value(sim.command("log"), "Speaker/line/ch1/volume"),
                 f"{label}: the settings of the placed {pid} at the simulator")
    sim.command("select 0")
    return description


def meter_strips(program, description, label, failures, folder):
    """Each strip names its speaker by name and identifier, inside the strip."""
    scale = program.scale
    description = program.probe_until(lambda now: len(now["meters"]) == len(SPEAKERS),
                                      f"{label}: a meter strip per placed speaker", "meters")
    strips = description["meters"]
    named = [(strip["name"], strip.get("id")) for strip in strips]
    failures.expect(named == [(MODEL, pid) for pid in SPEAKERS],
                    f"{label}: the strips name their speakers by name and identifier ({named})")
    failures.expect(len(set(named)) == len(SPEAKERS), f"{label}: the strips differ")
    xshot(os.path.join(folder, "screen-meters.png"))
    screen = Picture(os.path.join(folder, "screen-meters.png"))
    render = Picture(description["render"])
    origin = program.origin(description)
    for strip, pid in zip(strips, SPEAKERS):
        label_rect, meter, scale_rect = strip["label"], strip["meter"], strip["scale"]
        failures.expect(label_rect[0] == meter[0] and label_rect[2] == scale_rect[2],
                        f"{label}: {pid}'s name row as wide as its strip ({label_rect}, {meter}, {scale_rect})")
        middle = (label_rect[1] + label_rect[3]) // 2
        for line, rect in (("name", [label_rect[0], label_rect[1], label_rect[2], middle]),
                           ("identifier", [label_rect[0], middle, label_rect[2], label_rect[3]])):
            # Inside the strip: ink in the line, none in the columns at its edges.
            edges = [[rect[0], rect[1], rect[0] + 1, rect[3]], [rect[2] - 1, rect[1], rect[2], rect[3]]]
            for picture, at, where in ((screen, origin, "on the screen"), (render, (0, 0), "in the render")):
                failures.expect(ink_in(picture, at, rect, scale) > 6 * scale * scale,
                                f"{label}: {pid}'s {line} drawn {where}")
                failures.expect(all(ink_in(picture, at, edge, scale) == 0 for edge in edges),
                                f"{label}: {pid}'s {line} inside its strip {where}")
    left = min(strip["meter"][0] for strip in strips)
    top = min(strip["meter"][1] for strip in strips)
    right = max(strip["scale"][2] for strip in strips)
    bottom = max(strip["label"][3] for strip in strips)
    grab_rect(origin, [left, top, right, bottom], scale).save(os.path.join(folder, "meter-strips.png"))
    print(f"{label}: the strips read {named}", flush=True)


class Menu:
    """A popup menu on the screen: its window's pixels, its text lines
    (runs of rows with dark pixels) and where its texts begin."""

    def __init__(self, program, window):
        self.window = window
        self.left, self.top, self.width, self.height = program.geometry_of(window)
        self.grab = Grab(self.left, self.top, self.width, self.height)

    def pixel(self, x, y):
        return self.grab.pixel(self.left + x, self.top + y)

    def lines(self):
        """The text lines (top, bottom) in device pixels from the menu's top."""
        found, start = [], None
        for y in range(self.height):
            inked = any(dark(self.pixel(x, y)) for x in range(self.width))
            if inked and start is None:
                start = y
            elif not inked and start is not None:
                found.append((start, y))
                start = None
        return found

    def first_ink(self, line):
        top, bottom = line
        return next((x for x in range(self.width) if any(dark(self.pixel(x, y)) for y in range(top, bottom))),
                    self.width)

    def changed_beside(self, other, line, text_left):
        """The pixels left of the texts, beside the line (with half its height
        above and below), that differ from those of the other picture of
        the menu."""
        top, bottom = line
        reach = (bottom - top) // 2
        count = 0
        for y in range(max(0, top - reach), min(self.height, bottom + reach)):
            for x in range(text_left - 1):
                mine, theirs = self.pixel(x, y), other.pixel(x, y)
                count += mine is None or theirs is None or sum(abs(a - b) for a, b in zip(mine, theirs)) > 60
        return count


def popup_over(program, before, point, what):
    """The window that shows up over the point (device pixels) and was not
    on the screen before: a popup opened there, not a tooltip beside it."""
    def found():
        for window in sorted(program.visible() - before):
            left, top, width, height = program.geometry_of(int(window))
            if left - 4 <= point[0] < left + width + 4 and top - 4 <= point[1] < top + height + 4:
                return int(window)
        return None

    return wait_for(found, what)


def open_menu(program, description, pid, label):
    """A right press on the placed speaker: its menu's window."""
    before = program.visible()
    point = program.on_screen(description, centre(position_of(description, pid)["rect"]))
    program.click(point, button=3)
    return popup_over(program, before, point, f"{label}: {pid}'s menu")


def close_menu(program, window, label):
    program.xdotool("key", "Escape")
    wait_for(lambda: program.gone(window), f"{label}: the menu closed")


def menu_checks(program, sim, description, label, failures, folder):
    """Mute and Solo entries checked while the values are on, from the device
    and from the entries themselves."""
    pid = SPEAKERS[0]
    scale = program.scale
    window = open_menu(program, description, pid, label)
    plain = Menu(program, window)
    plain.grab.save(os.path.join(folder, "menu-plain.png"))
    lines = plain.lines()
    close_menu(program, window, label)
    # Mute first, Solo after a separator, then the link entries, whose first
    # ink is their text: left of it lies the column of the check marks.
    if not failures.expect(len(lines) >= 3, f"{label}: the menu's lines ({lines})"):
        return
    mute_line, solo_line = lines[0], lines[1]
    text_left = plain.first_ink(lines[2])
    print(f"{label}: the menu's texts begin {text_left} px in; its lines {lines}", flush=True)

    def shown(state, wanted=None):
        """The menu opened (again, until the marks are the wanted ones): its
        window, its picture and which of Mute and Solo show their check."""
        deadline = time.monotonic() + 15
        while True:
            window = open_menu(program, description, pid, label)
            menu = Menu(program, window)
            marks = [menu.changed_beside(plain, line, text_left) > 6 * scale * scale for line in (mute_line, solo_line)]
            if wanted is None or marks == wanted or time.monotonic() > deadline:
                menu.grab.save(os.path.join(folder, f"menu-{state}.png"))
                return window, menu, marks
            close_menu(program, window, label)

    def choose(menu, window, line):
        program.click((menu.left + menu.width // 2, menu.top + (line[0] + line[1]) // 2))
        wait_for(lambda: program.gone(window), f"{label}: the menu closed by its entry")

    def value(path):
        sim.command("select 0")
        values = sent_value(sim.command("log"), path)
        return values[-1] if values else None

    # Muted by the device: the Mute entry checked.
    sim.command("select 0")
    sim.command("pv Speaker/line/ch1/mute 1 4")
    window, menu, marks = shown("muted-by-device", [True, False])
    failures.expect(marks == [True, False], f"{label}: Mute Speaker checked while the device mutes it ({marks})")
    # Its entry unmutes it: opened again, no check.
    choose(menu, window, mute_line)
    wait_for(lambda: value("Speaker/line/ch1/mute") == 0.0, f"{label}: Mute Speaker unmutes the speaker")
    window, menu, marks = shown("unmuted")
    failures.expect(marks == [False, False], f"{label}: no check after Mute Speaker unmuted it ({marks})")
    # By its entry, muted again: checked.
    choose(menu, window, mute_line)
    wait_for(lambda: value("Speaker/line/ch1/mute") == 1.0, f"{label}: Mute Speaker mutes the speaker")
    window, menu, marks = shown("muted")
    failures.expect(marks == [True, False], f"{label}: Mute Speaker checked after it muted ({marks})")
    # Solo Speaker by its entry: checked, the speaker unmuted (the others muted).
    choose(menu, window, solo_line)
    window, menu, marks = shown("soloed")
    failures.expect(marks == [False, True], f"{label}: Solo Speaker checked while soloed ({marks})")
    # Solo ended by its entry: no check.
    choose(menu, window, solo_line)
    window, menu, marks = shown("solo-ended")
    failures.expect(marks == [False, False], f"{label}: no check once the solo ended ({marks})")
    close_menu(program, window, label)
    print(f"{label}: the menu's Mute and Solo entries follow the speaker's values", flush=True)


def rooms(program, description, label, failures, folder):
    """New rooms told apart in the Room list, a rename followed, a room chosen
    in the opened list by a click."""
    scale = program.scale
    new_room = next(control for control in description["venueHeader"]["controls"] if control["name"] == "New Room")
    for count in (2, 3):
        program.click(program.on_screen(description, centre(new_room["rect"])))
        description = program.probe_until(lambda now: len((combo(now) or {}).get("items", [])) == count,
                                          f"{label}: {count} rooms after New Room", "rooms")
    listed = combo(description)
    failures.expect(listed["items"] == NEW_ROOMS, f"{label}: the new rooms told apart in the list ({listed['items']})")
    failures.expect(listed["selected"] == 2, f"{label}: the newest room active ({listed['selected']})")

    # The active room renamed in the room row: the list follows.
    entry = room_entry(description)
    program.click(program.on_screen(description, centre(entry["rect"])))
    program.xdotool("key", "ctrl+a")
    program.xdotool("type", "--delay", 20, RENAMED)
    program.xdotool("key", "Return")
    wanted = NEW_ROOMS[:2] + [RENAMED]
    description = expect_shown(program, failures, lambda now: (combo(now) or {}).get("items") == wanted,
                               f"{label}: the renamed room in the Room list ({wanted})", "renamed")
    origin = program.origin(description)
    row = description["panels"]["roomRow"]
    header = description["panels"]["venueHeader"]
    grab_rect(origin, [header[0], header[1], row[2], row[3]], scale).save(os.path.join(folder, "room-row.png"))

    # The list opened by a click shows the rooms; a click on the first
    # makes it the active room. It opens with the active room over the
    # combo box, the others above: the window is moved down for them.
    x, y, _, _ = program.geometry()
    program.xdotool("windowmove", "--sync", program.window, x, y + 120 * scale)
    description = program.probe("moved")
    origin = program.origin(description)
    before = program.visible()
    point = program.on_screen(description, centre(combo(description)["rect"]))
    program.click(point)
    popup = popup_over(program, before, point, f"{label}: the Room list opened")
    left, top, width, height = program.geometry_of(popup)
    # The window's header and the list together.
    area_left = min(left, origin[0] + header[0] * scale)
    area_top = min(top, origin[1] + header[1] * scale)
    area_right = max(left + width, origin[0] + header[2] * scale)
    area_bottom = max(top + height, origin[1] + row[3] * scale)
    Grab(area_left, area_top, area_right - area_left, area_bottom - area_top).save(
        os.path.join(folder, "room-list-opened.png"))
    count = len(combo(description)["items"])
    program.click((left + width // 2, top + height * 1 // (2 * count)))
    wait_for(lambda: program.gone(popup), f"{label}: the Room list closed by the choice")
    program.xdotool("windowmove", "--sync", program.window, x, y)
    description = program.probe_until(lambda now: (combo(now) or {}).get("selected") == 0,
                                      f"{label}: the first room chosen in the list", "chosen")
    failures.expect(room_entry(description)["text"] == NEW_ROOMS[0],
                    f"{label}: the room row shows the first room ({room_entry(description)['text']!r})")
    print(f"{label}: the Room list reads {combo(description)['items']}; the first room chosen by a click", flush=True)
    return description


def reopened(program, description, label, failures, folder):
    """Saved, back in the venue list, opened again by a click: the room row
    names the mode, the Room list the stored titles."""
    scale = program.scale
    program.xdotool("windowfocus", "--sync", program.window)
    program.xdotool("key", "ctrl+s")
    stored = NEW_ROOMS[:2] + [RENAMED]

    def saved():
        """The venue's file once it holds the three rooms, the renamed one last."""
        return [name for name, document in venue_files(program.env).items() if name.startswith(VENUE + "_") and
                [room.get("roomTitle") for room in document.get("rooms", [])][2:] == [RENAMED]]

    wait_for(saved, f"{label}: the venue saved by Ctrl+S with its renamed room")
    back = next(control for control in description["venueHeader"]["controls"] if control["name"] == "Venues")
    program.click(program.on_screen(description, centre(back["rect"])))
    description = program.probe_until(lambda now: venue_row(now, VENUE) is not None, f"{label}: the venue list",
                                      "venues")
    button = next(control for control in venue_row(description, VENUE)["controls"] if control["name"] == VENUE)
    program.click(program.on_screen(description, centre(button["rect"])))
    description = program.probe_until(lambda now: now["venue"]["editing"] and combo(now) is not None and
                                      mode_text(now) is not None, f"{label}: {VENUE!r} opened by a click", "opened")
    # Opened, the room row names the room's mode at once.
    mode = mode_text(description)
    failures.expect(mode["text"] == "Monitor Mode", f"{label}: the room row names the mode ({mode['text']!r})")
    failures.expect(combo(description)["items"] == stored,
                    f"{label}: the Room list reads the stored titles ({combo(description)['items']})")
    origin = program.origin(description)
    screen = xshot(os.path.join(folder, "reopened.png"))
    render = Picture(description["render"])
    for picture, at, where in ((screen, origin, "on the screen"), (render, (0, 0), "in the render")):
        failures.expect(ink_in(picture, at, mode["rect"], scale) > 20 * scale * scale,
                        f"{label}: the mode drawn in the room row {where}")
    row = description["panels"]["roomRow"]
    header = description["panels"]["venueHeader"]
    grab_rect(origin, [header[0], header[1], row[2], row[3]], scale).save(os.path.join(folder, "room-row-reopened.png"))
    print(f"{label}: reopened from the venue list, the room row reads {mode['text']!r}", flush=True)
    return description


def run(args, folder, scale, ending, failures):
    label = f"scale {scale}"
    sim = start_simulator(args, folder, ["--count", str(len(SPEAKERS))])
    program = None
    try:
        program = Dialogs(args, folder, scale)
        if not failures.expect(program.window is not None, f"{label}: the window maps"):
            return
        description = program.listed(SPEAKERS, f"{label}: the three speakers listed")
        wifi_opened_early(program, sim, label, failures, folder)
        description = place_speakers(program, sim, program.probe(), label)
        meter_strips(program, description, label, failures, folder)
        menu_checks(program, sim, program.probe(), label, failures, folder)
        description = rooms(program, program.probe(), label, failures, folder)
        reopened(program, description, label, failures, folder)
        program.end(ending, failures, label)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError, KeyError,
            StopIteration) as error:
        failures.expect(False, f"{label}: {error!r}")
    finally:
        if program is not None:
            program.stop()
        sim.stop()
        if program is not None:
            expect_no_warnings(failures, label, [os.path.join(folder, "program.log")])


if __name__ == "__main__":
    sys.exit(script_main("program_longer_use", __doc__, run, ((1, "quit"), (2, "close"))))
