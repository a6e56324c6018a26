"""The program's venues on an X display, worked with real pointer and key
input (xdotool) against a simulated speaker, once at scale 1 and once at
scale 2 (GDK_SCALE), each in a fresh home folder:

- the first start opens a new venue in the editor; File/New by clicks on
  the menu bar makes another, and a speaker dragged from its row onto that
  venue's plan lands in the grid cell under the pointer;
- the venue named in the editor's header ("Main Hall") and saved by
  Ctrl+S is one file holding the speaker; File/Quit ends the program;
- started again with the same home, the program lists "Main Hall" with its
  room and speaker counts, the texts drawn beside the buttons alike on the
  screen and in the program's render; a click on its name opens it with
  its speaker in its cell, and Ctrl+S saves it (the focused button went
  with the list);
- back in the list (the header's "Venues"), Rename turns the row into an
  entry: a new name typed there moves the venue's files, Done ends it;
  Delete asks first and Cancel keeps the venue, after which Ctrl+N makes a
  new venue and asks its name;
- "New Venue" in the list, then its "Open" with the default name: the
  editor opens on the new venue (no error), whose file stays while it is
  edited; back in the list unchanged, the new venue and its file go again;
- a second Delete removes the files and the row;
- the program ends with exit 0 on Ctrl+Q once the focused Delete button
  went with its row (scale 1) or on the window manager's close (scale 2),
  with no GLib, GDK or GTK warning.

Screenshots of the editor, the venue list and the new venue opened lie in
the run's folder (editor.png, venues.png, newvenue.png) when --keep names
one.

    program_venues.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it under xvfb-run with a screen of at least 2560 x 1664 (the window at
scale 2), inside a private network namespace.
"""

import glob
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from demo import PID  # noqa: E402
from program_endtoend import (Picture, Program, centre, expect_no_warnings, position_of, row_of, script_main,  # noqa: E402
                              snapped, start_simulator, wait_for, xshot)

NAME = "Main Hall"
RENAMED = "Stage"


def venue_files(env):
    """The venue files in the home's venues folder: {file name: document}."""
    base = os.path.join(env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control", "Venues")
    found = {}
    for path in glob.glob(os.path.join(base, "*.venue")):
        try:
            with open(path) as file:
                found[os.path.basename(path)] = json.load(file)
        except (OSError, ValueError):
            continue
    return found


def speaker_cells(document):
    return [[position.get("locationX"), position.get("locationY")] for room in document.get("rooms", [])
            for group in room.get("groups", []) for position in group.get("positions", [])
            if position.get("speakerID") == PID]


def control_named(controls, name, kind="button"):
    return next((control for control in controls if control["name"] == name and control["kind"] == kind), None)


def venue_row(description, name):
    venues = description.get("venues") or {}
    return next((row for row in venues.get("rows", []) if row["name"] == name), None)


def dark(pixel):
    return pixel is not None and sum(pixel) < 300


def shortcut(program, keys):
    """A menu shortcut pressed in the main window."""
    program.xdotool("windowfocus", "--sync", program.window)
    program.xdotool("key", keys)


def type_into(program, description, entry, text):
    """A click into the entry, its text replaced by the typed one, Return."""
    program.click(program.on_screen(description, centre(entry["rect"])))
    program.xdotool("key", "ctrl+a")
    program.xdotool("type", "--delay", 20, text)
    program.xdotool("key", "Return")


def first_run(args, folder, scale, failures, label):
    """File/New, a speaker dragged onto the new venue, named, saved, quit.
    The speaker's cell, or None."""
    program = Program(args, folder, scale)
    try:
        if not failures.expect(program.window is not None, f"{label}: the window maps"):
            return None
        description = program.listed([PID], f"{label}: {PID} listed")
        failures.expect(description["venue"]["editing"], f"{label}: the first start opens the editor")

        # File/New by clicks on the menu bar: a new venue, still in the editor,
        # written at once (the first, empty one is not).
        before = description["venue"]
        failures.expect(not venue_files(program.env), f"{label}: nothing written before File/New")
        program.menu_item(12 * scale, "New")
        wait_for(lambda: [name for name in venue_files(program.env) if name.startswith("My New Venue_")],
                 f"{label}: File/New writes its new venue")
        description = program.probe_until(lambda now: now["venue"]["name"] == "My New Venue",
                                          f"{label}: File/New makes a new venue")
        failures.expect(description["venue"]["editing"], f"{label}: the new venue is edited ({before} before)")

        # A speaker dragged from its row lands on the new venue's plan, in the
        # grid cell three steps right of the grid origin and two down.
        plan = description["plan"]
        layer, grid, offset = plan["layer"], plan["grid"], plan["offset"]
        failures.expect(layer == plan["rect"], f"{label}: the new plan's layer covers it ({layer}, {plan['rect']})")
        aim = [offset[0] + 3 * grid[0] + grid[0] // 2, offset[1] + 2 * grid[1] + grid[1] // 2]
        cell = snapped(aim, grid, offset)
        row = row_of(description)
        program.drag(program.on_screen(description, centre(row["rect"])),
                     program.on_screen(description, (layer[0] + aim[0], layer[1] + aim[1])))
        placed = wait_for(lambda: position_of(program.probe()), f"{label}: the speaker placed on the new venue")
        failures.expect(placed["location"] == cell,
                        f"{label}: the speaker lies in the cell of the drop ({placed['location']}, not {cell})")
        print(f"{label}: after File/New the speaker dropped at {aim} landed at {placed['location']}", flush=True)

        # Named in the header, saved by its shortcut.
        description = program.probe()
        entry = next((control for control in description["venueHeader"]["controls"] if control["kind"] == "entry"),
                     None)
        if not failures.expect(entry is not None, f"{label}: the header's name entry"):
            return None
        type_into(program, description, entry, NAME)
        program.probe_until(lambda now: now["venue"]["name"] == NAME, f"{label}: the venue named {NAME!r}")
        for name in venue_files(program.env):
            os.remove(os.path.join(program.env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control", "Venues", name))
        program.xdotool("windowfocus", "--sync", program.window)
        program.xdotool("key", "ctrl+s")
        saved = wait_for(lambda: venue_files(program.env), f"{label}: the venue saved by Ctrl+S")
        names = list(saved)
        failures.expect(len(names) == 1 and names[0].startswith(NAME + "_"),
                        f"{label}: one venue file named after {NAME!r} ({names})")
        failures.expect(all(speaker_cells(document) == [cell] for document in saved.values()),
                        f"{label}: the file holds {PID} at {cell}")
        if args.keep:
            xshot(os.path.join(folder, "editor.png"))

        program.end("quit", failures, label)
        return cell
    finally:
        program.stop()


def second_run(args, folder, scale, cell, ending, failures, label):
    """The venue listed after a new start, opened, renamed and deleted."""
    program = Program(args, folder, scale)
    try:
        if not failures.expect(program.window is not None, f"{label}: the window maps again"):
            return
        description = program.probe_until(lambda now: venue_row(now, NAME) is not None and row_of(now) is not None,
                                          f"{label}: {NAME!r} listed after the new start")
        program.probe_height = description["height"]
        failures.expect(not description["venue"]["editing"], f"{label}: the list is shown at the start")
        row = venue_row(description, NAME)
        failures.expect((row["groups"], row["speakers"]) == ("1 Group", "1 Speaker"),
                        f"{label}: the row's counts ({row['groups']}, {row['speakers']})")
        failures.expect(row["visible"] and [label_["text"] for label_ in row["labels"]] == ["1 Group", "1 Speaker"],
                        f"{label}: the row draws its counts ({row['labels']})")

        # The counts, drawn beside the row's buttons: alike on the screen and
        # in the program's render, text on both.
        picture = xshot(os.path.join(folder, "venues.png"))
        render = Picture(description["render"])
        origin = program.origin(description)
        for text in row["labels"]:
            left, top, right, bottom = (value * scale for value in text["rect"])
            points = [(x, y) for y in range(top, bottom) for x in range(left, right)]
            same = sum(picture.pixel(origin[0] + x, origin[1] + y) == render.pixel(x, y) for x, y in points)
            failures.expect(same >= 0.95 * len(points),
                            f"{label}: {text['text']!r} alike on the screen and in the render ({same}/{len(points)})")
            failures.expect(any(dark(picture.pixel(origin[0] + x, origin[1] + y)) for x, y in points),
                            f"{label}: {text['text']!r} drawn on the screen")

        # A click on its name opens it, with the speaker in its cell.
        button = control_named(row["controls"], NAME)
        if not failures.expect(button is not None, f"{label}: the row's name button"):
            return
        program.click(program.on_screen(description, centre(button["rect"])))
        description = program.probe_until(lambda now: now["venue"]["editing"] and position_of(now) is not None,
                                          f"{label}: {NAME!r} opened by a click, its speaker placed")
        failures.expect(description["venue"]["name"] == NAME, f"{label}: the editor shows {NAME!r}")
        failures.expect(position_of(description)["location"] == cell,
                        f"{label}: the speaker in its cell {cell} ({position_of(description)['location']})")
        print(f"{label}: {NAME!r} listed after the new start and opened by a click", flush=True)

        # The button that had the keyboard focus went with the list: Ctrl+S
        # still saves the venue opened.
        shortcut(program, "ctrl+s")
        saved = wait_for(lambda: venue_files(program.env), f"{label}: Ctrl+S saves after the venue opened by its button")
        failures.expect([name for name in saved if name.startswith(NAME + "_")],
                        f"{label}: Ctrl+S after the open writes {NAME!r} ({list(saved)})")

        # Back to the list, then Rename: an entry in the row takes the name.
        back = control_named(description["venueHeader"]["controls"], "Venues")
        program.click(program.on_screen(description, centre(back["rect"])))
        description = program.probe_until(lambda now: venue_row(now, NAME) is not None, f"{label}: the list again")
        rename = control_named(venue_row(description, NAME)["controls"], "Rename")
        program.click(program.on_screen(description, centre(rename["rect"])))
        description = program.probe_until(lambda now: (venue_row(now, NAME) or {}).get("mode") == "renaming",
                                          f"{label}: the row renaming")
        row = venue_row(description, NAME)
        entry = next(control for control in row["controls"] if control["kind"] == "entry")
        failures.expect(entry["text"] == NAME, f"{label}: the entry holds the name ({entry['text']!r})")
        type_into(program, description, entry, RENAMED)
        wait_for(lambda: [name for name in venue_files(program.env) if name.startswith(RENAMED + "_")],
                 f"{label}: the venue's file renamed")
        failures.expect(not [name for name in venue_files(program.env) if name.startswith(NAME + "_")],
                        f"{label}: no file of the old name left ({list(venue_files(program.env))})")
        description = program.probe_until(lambda now: venue_row(now, RENAMED) is not None,
                                          f"{label}: the row shows {RENAMED!r}")
        done = control_named(venue_row(description, RENAMED)["controls"], "Done")
        program.click(program.on_screen(description, centre(done["rect"])))
        description = program.probe_until(lambda now: (venue_row(now, RENAMED) or {}).get("mode") == "plain",
                                          f"{label}: the rename done")
        print(f"{label}: renamed to {RENAMED!r} in its row", flush=True)

        # Delete asks, Cancel keeps the venue; the focused button went with
        # the question, and Ctrl+N still makes a new venue, whose name it
        # asks in the list (its Cancel throws it away again).
        delete = control_named(venue_row(description, RENAMED)["controls"], "Delete")
        program.click(program.on_screen(description, centre(delete["rect"])))
        description = program.probe_until(lambda now: (venue_row(now, RENAMED) or {}).get("mode") == "asking delete",
                                          f"{label}: the delete asked before Cancel")
        cancel = control_named(venue_row(description, RENAMED)["controls"], "Cancel")
        program.click(program.on_screen(description, centre(cancel["rect"])))
        description = program.probe_until(lambda now: (venue_row(now, RENAMED) or {}).get("mode") == "plain",
                                          f"{label}: the delete canceled")
        shortcut(program, "ctrl+n")
        description = program.probe_until(lambda now: control_named(now["venues"]["controls"], "Open") is not None,
                                          f"{label}: Ctrl+N after Cancel asks the new venue's name")
        entry = next((control for control in description["venues"]["controls"] if control["kind"] == "entry"), None)
        failures.expect(entry is not None and entry["text"] == "My New Venue",
                        f"{label}: the new venue's name entry ({entry})")
        cancel = control_named(description["venues"]["controls"], "Cancel")
        program.click(program.on_screen(description, centre(cancel["rect"])))
        description = program.probe_until(lambda now: control_named(now["venues"]["controls"], "Open") is None and
                                          venue_row(now, RENAMED) is not None, f"{label}: the new venue canceled")
        print(f"{label}: Ctrl+S after an open by its button and Ctrl+N after Delete and Cancel", flush=True)

        # New Venue, then Open with the default name: the editor opens on the
        # new venue, whose file stays while it is edited.
        before = sorted(venue_files(program.env))
        new = control_named(description["venues"]["controls"], "New Venue")
        program.click(program.on_screen(description, centre(new["rect"])))
        description = program.probe_until(lambda now: control_named((now["venues"] or {}).get("controls", []), "Open"),
                                          f"{label}: the new venue's entry above the list")
        made = wait_for(lambda: [name for name in venue_files(program.env) if name.startswith("My New Venue_")],
                        f"{label}: New Venue writes its venue")
        entry = next((control for control in description["venues"]["controls"] if control["kind"] == "entry"), None)
        failures.expect(entry is not None and entry["text"] == "My New Venue",
                        f"{label}: the new venue's entry holds the default name ({entry})")
        opener = control_named(description["venues"]["controls"], "Open")
        program.click(program.on_screen(description, centre(opener["rect"])))
        description = program.probe_until(lambda now: now["venue"]["editing"],
                                          f"{label}: Open with the default name opens the editor")
        failures.expect(description["venue"]["name"] == "My New Venue",
                        f"{label}: the editor shows the new venue ({description['venue']['name']!r})")
        failures.expect(sorted(venue_files(program.env)) == sorted(before + made),
                        f"{label}: its file stays while it is edited ({list(venue_files(program.env))})")
        with open(os.path.join(folder, "program.log")) as log:
            refused = [line for line in log if "could not be opened" in line]
        failures.expect(not refused, f"{label}: no venue failed to open ({refused})")
        if args.keep:
            xshot(os.path.join(folder, "newvenue.png"))
        print(f"{label}: a new venue opened with the default name by a click", flush=True)

        # Back in the list unchanged, the new venue goes again with its file.
        back = control_named(description["venueHeader"]["controls"], "Venues")
        program.click(program.on_screen(description, centre(back["rect"])))
        description = program.probe_until(lambda now: venue_row(now, RENAMED) is not None, f"{label}: the list again")
        wait_for(lambda: sorted(venue_files(program.env)) == before, f"{label}: the unchanged new venue thrown away")

        # Delete asks first; the second Delete removes it.
        delete = control_named(venue_row(description, RENAMED)["controls"], "Delete")
        program.click(program.on_screen(description, centre(delete["rect"])))
        description = program.probe_until(lambda now: (venue_row(now, RENAMED) or {}).get("mode") == "asking delete",
                                          f"{label}: the delete asked")
        row = venue_row(description, RENAMED)
        failures.expect([text["text"] for text in row["labels"]] == [f"Delete \u201c{RENAMED}\u201d?"],
                        f"{label}: the question ({row['labels']})")
        failures.expect(venue_files(program.env), f"{label}: the file stays while it asks")
        confirm = control_named(row["controls"], "Delete")
        program.click(program.on_screen(description, centre(confirm["rect"])))
        description = program.probe_until(lambda now: not now["venues"]["rows"], f"{label}: the row gone")
        failures.expect(not venue_files(program.env), f"{label}: the file deleted ({list(venue_files(program.env))})")
        print(f"{label}: deleted after its question", flush=True)

        if ending == "keys":
            # The focused Delete button went with its row: Ctrl+Q still quits.
            shortcut(program, "ctrl+q")
            code = program.wait_exit()
            failures.expect(code == 0, f"{label}: exit 0 after Ctrl+Q (got {code})")
        else:
            program.end(ending, failures, label)
    finally:
        program.stop()


def run(args, folder, scale, ending, failures):
    label = f"scale {scale}"
    sim = start_simulator(args, folder)
    first, second = os.path.join(folder, "first"), os.path.join(folder, "second")
    try:
        os.makedirs(first)
        cell = first_run(args, first, scale, failures, label)
        if cell is None:
            return
        # The same home: the second run's folder holds the first one's.
        os.makedirs(second)
        os.symlink(os.path.join(first, "home"), os.path.join(second, "home"))
        second_run(args, second, scale, cell, ending, failures, label)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError, KeyError) as error:
        failures.expect(False, f"{label}: {error!r}")
    finally:
        sim.stop()
        expect_no_warnings(failures, label, glob.glob(os.path.join(folder, "*", "program.log")))


if __name__ == "__main__":
    sys.exit(script_main("program_venues", __doc__, run, ((1, "keys"), (2, "close"))))
