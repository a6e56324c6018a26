"""Speakers placed on the room plan and worked there on an X display with
real pointer and key input (xdotool), against three simulated speakers, once
at scale 1 and once at scale 2 (GDK_SCALE), each in a fresh home folder:

- the first start edits a new venue, "My New Venue";
- two speakers dragged from their rows land in the grid cells under the
  pointer;
- a click on a placed speaker makes it the only one selected, a second
  click lets it go;
- a placed speaker dragged to a free cell moves there, snapped to the grid
  (the drop sprite shows in that cell before the button is let go);
- dragged onto the other placed speaker, the two swap their places;
- dragged onto the speaker list, where nothing takes it, it leaves the plan;
- a subwoofer dragged onto the plan of other speakers is refused;
- the room row's "Group" switch shows the room's group settings with their
  controls;
- Ctrl+S writes the venue file with the speakers where the window shows
  them; the program ends with exit 0 on File/Quit (scale 1) or the window
  manager's close (scale 2), with no GLib, GDK or GTK warning.

The window's description (ZC_WINDOW_PROBE) tells where the rows, the plan's
grid and the placed speakers are. Screenshots taken during the move lie in
the run's folder (moving.png) when --keep names one.

    program_plan.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it under xvfb-run with a screen of at least 2560 x 1664 (the window at
scale 2), inside a private network namespace.
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from demo import sent_value  # noqa: E402
from program_display import drag_showing_sprite  # noqa: E402
from program_endtoend import (Program, centre, expect_no_warnings, position_of, row_of, script_main, snapped,  # noqa: E402
                              start_simulator, wait_for)
from program_venues import venue_files  # noqa: E402

SPEAKERS = ["SIM-0001", "SIM-0002", "SIM-0003"]
# A model name of a subwoofer: the third speaker is made one.
SUBWOOFER = "ZS-18"


def cells(description):
    """Each placed speaker's location: {id: [x, y]}."""
    return {position["id"]: position["location"] for position in description["plan"].get("positions", [])}


def saved_cells(document, pid):
    return [[position.get("locationX"), position.get("locationY")] for room in document.get("rooms", [])
            for group in room.get("groups", []) for position in group.get("positions", [])
            if position.get("speakerID") == pid]


def selected(description):
    return [pid for pid in SPEAKERS if (row_of(description, pid) or {}).get("selected")]


class Plan:
    """The plan's grid as the window describes it: aims at cells and
    drags to them."""

    def __init__(self, program, description):
        self.program = program
        plan = description["plan"]
        self.layer, self.grid, self.offset = plan["layer"], plan["grid"], plan["offset"]

    def aim(self, column, row):
        """A point inside the cell (layer coordinates), off its centre."""
        return [self.offset[0] + column * self.grid[0] + self.grid[0] // 3,
                self.offset[1] + row * self.grid[1] + self.grid[1] * 2 // 3]

    def cell(self, column, row):
        return snapped(self.aim(column, row), self.grid, self.offset)

    def on_screen(self, description, point):
        return self.program.on_screen(description, (self.layer[0] + point[0], self.layer[1] + point[1]))

    def speaker(self, description, pid):
        return self.program.on_screen(description, centre(position_of(description, pid)["rect"]))


def move_showing_sprite(program, plan, description, pid, column, row, failures, label, folder):
    """A placed speaker pressed and moved to the cell, the screen looked at
    while the button is held (the drop sprite in the cell), then let go."""
    cell = plan.cell(column, row)
    cell_rect = [plan.layer[0] + cell[0], plan.layer[1] + cell[1], plan.layer[0] + cell[0] + plan.grid[0],
                 plan.layer[1] + cell[1] + plan.grid[1]]
    drag_showing_sprite(program, failures, f"{label}: the drop sprite in the cell while {pid} is moved",
                        os.path.join(folder, "moving.png"), description, plan.speaker(description, pid),
                        plan.on_screen(description, plan.aim(column, row)), cell_rect)


def run(args, folder, scale, ending, failures):
    label = f"scale {scale}"
    sim = start_simulator(args, folder, ["--count", str(len(SPEAKERS))])
    program = Program(args, folder, scale)
    try:
        if not failures.expect(program.window is not None, f"{label}: the window maps"):
            return
        description = program.listed(SPEAKERS, f"{label}: the three speakers listed")
        failures.expect(description["venue"] == {"name": "My New Venue", "editing": True},
                        f"{label}: the first start edits a new venue ({description['venue']})")
        plan = Plan(program, description)
        first, second, third = SPEAKERS

        # Two speakers dragged from their rows onto the plan.
        for pid, place in ((first, (1, 1)), (second, (4, 1))):
            program.drag(program.on_screen(description, centre(row_of(description, pid)["rect"])),
                         plan.on_screen(description, plan.aim(*place)))
            description = program.probe_until(lambda now: cells(now).get(pid) == plan.cell(*place),
                                              f"{label}: {pid} placed in the cell {plan.cell(*place)}")
            # A placed speaker is reset and then given its settings, and its
            # selection of the moment of the reset: clicks come after that.
            sim.command(f"select {SPEAKERS.index(pid)}")
            wait_for(lambda: sent_value(sim.command("log"), "Speaker/line/ch1/volume"),
                     f"{label}: the settings of the placed {pid} at the simulator")

        # A click on a placed speaker selects it alone; a second click, away
        # from the first one's place (no double click), lets it go.
        speaker = position_of(description, first)["rect"]
        program.click(program.on_screen(description, centre(speaker)))
        description = program.probe_until(lambda now: selected(now) == [first],
                                          f"{label}: a click on the placed {first} selects it alone")
        program.click(program.on_screen(description, (speaker[0] + 4, speaker[1] + 4)))
        description = program.probe_until(lambda now: selected(now) == [],
                                          f"{label}: a second click on {first} lets it go")
        print(f"{label}: a click on the placed speaker selects it, a second one lets it go", flush=True)

        # Moved to a free cell, snapped there; the other one stays.
        before = cells(description)
        move_showing_sprite(program, plan, description, first, 1, 3, failures, label, folder)
        description = program.probe_until(lambda now: cells(now).get(first) == plan.cell(1, 3),
                                          f"{label}: {first} moved to the cell {plan.cell(1, 3)}")
        failures.expect(cells(description)[second] == before[second], f"{label}: {second} stays where it was")
        print(f"{label}: {first} moved from {before[first]} to {plan.cell(1, 3)}", flush=True)

        # Dragged onto the other placed speaker: the two swap.
        program.drag(plan.speaker(description, first), plan.speaker(description, second))
        description = program.probe_until(lambda now: cells(now) == {first: plan.cell(4, 1), second: plan.cell(1, 3)},
                                          f"{label}: {first} and {second} swapped")
        print(f"{label}: {first} dropped on {second}: they swapped", flush=True)

        # Dragged onto the speaker list, which takes no drops: off the plan,
        # still listed, not selected.
        program.drag(plan.speaker(description, second),
                     program.on_screen(description, centre(row_of(description, third)["rect"])))
        description = program.probe_until(lambda now: second not in cells(now),
                                          f"{label}: {second} dragged out of the plan")
        failures.expect(row_of(description, second) is not None and second not in selected(description),
                        f"{label}: {second} still listed, not selected")
        print(f"{label}: {second} dragged onto the speaker list left the plan", flush=True)

        # A subwoofer is refused by a plan of other speakers; the drop of
        # another speaker after it shows that its drop was handled.
        sim.command(f"select {SPEAKERS.index(third)}")
        sim.command(f"ps Speaker/model {SUBWOOFER}")
        program.drag(program.on_screen(description, centre(row_of(description, third)["rect"])),
                     plan.on_screen(description, plan.aim(1, 1)))
        program.drag(program.on_screen(description, centre(row_of(description, second)["rect"])),
                     plan.on_screen(description, plan.aim(1, 1)))
        description = program.probe_until(lambda now: second in cells(now), f"{label}: {second} placed again")
        failures.expect(cells(description) == {first: plan.cell(4, 1), second: plan.cell(1, 1)},
                        f"{label}: the subwoofer {third} refused ({cells(description)})")
        print(f"{label}: the subwoofer {third} refused", flush=True)

        # The room row's "Group" switch opens the room's group settings in
        # their inspector, with the controls of the group.
        program.click(program.on_screen(description, centre(
            next(control for control in description["roomRow"] if control["name"] == "Group")["rect"])))
        description = program.probe_until(lambda now: now["panels"]["groupInspector"][2] > 0,
                                          f"{label}: the group inspector shown by the Group switch")
        failures.expect(any(control["name"] == "Volume" for control in description["controls"]),
                        f"{label}: the group inspector's controls ({[c['name'] for c in description['controls']]})")

        # Saved by its shortcut: the file holds what the window shows.
        program.xdotool("windowfocus", "--sync", program.window)
        program.xdotool("key", "ctrl+s")
        # An autosave may have written an earlier state: the wait is for the
        # file to hold the plan as it is now.
        shown = cells(description)

        def holds_the_plan(files):
            return files and all(saved_cells(document, pid) == [cell] for document in files.values()
                                 for pid, cell in shown.items())

        saved = wait_for(lambda: (lambda files: files if holds_the_plan(files) else None)(venue_files(program.env)),
                         f"{label}: the venue saved by Ctrl+S")
        for pid, cell in shown.items():
            failures.expect(all(saved_cells(document, pid) == [cell] for document in saved.values()),
                            f"{label}: the venue file holds {pid} at {cell}")
        failures.expect(all(saved_cells(document, third) == [] for document in saved.values()),
                        f"{label}: the venue file does not hold {third}")

        program.end(ending, failures, label)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError, KeyError) as error:
        failures.expect(False, f"{label}: {error!r}")
    finally:
        program.stop()
        sim.stop()
        expect_no_warnings(failures, label, [os.path.join(folder, "program.log")])


if __name__ == "__main__":
    sys.exit(script_main("program_plan", __doc__, run, ((1, "quit"), (2, "close"))))
