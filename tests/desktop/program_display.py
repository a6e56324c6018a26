"""What the program's window shows on the X screen as a person works it with
real pointer and key input (xdotool) against a simulated speaker, once at
scale 1 and once at scale 2 (GDK_SCALE), each run in fresh folders:

- while a speaker row is dragged over the room plan, the drop sprite shows
  in the grid cell under the pointer, before the button is let go;
- the placed speaker's meter strip names it, and its meter follows the
  level on the screen: after the simulator's "level" control line the
  pixels at the strip change (the time is reported beside the 0.5 s goal;
  only a meter that does not change within the wait fails) and the lit bar
  grows;
- at scale 2 the EQ and dynamics displays and the meter strip are drawn at
  scale 2: their pixels are not whole 2 x 2 blocks of one colour, as a
  picture drawn at scale 1 and doubled would be;
- the File menu shows each item's shortcut text beside its name (ink in the
  shortcut column of every row);
- the program ends with exit 0 on the window manager's close, and GLib, GDK
  and GTK log no warning.

The screen pictures stay in the kept folder (--keep) for a person to look at.

    program_display.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--client-timeout MS]
                       [--keep DIR]

Run it under xvfb-run with a screen of at least 2560 x 1664 (the window at
scale 2), inside a private network namespace.
"""

import os
import subprocess
import sys
import time

# The screen is read pixel for pixel through GDK in this process.
os.environ["GDK_SCALE"] = "1"
import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from demo import PID, lit  # noqa: E402
from program_endtoend import (FILE_MENU, MAP_WAIT_S, Program, centre, expect_no_warnings, position_of,  # noqa: E402
                              row_of, script_main, snapped, start_simulator, wait_for)

START_LEVEL_DB = -40.0
LOUDER_LEVEL_DB = -6.0
METER_GOAL_S = 0.5
METER_WAIT_S = 45
# The drop sprite's frame, as the room plan's form draws it.
SPRITE_FRAME = (40, 170, 70)


class Grab:
    """Device pixels of a part of the X screen, read at once."""

    def __init__(self, left=0, top=0, width=None, height=None):
        root = Gdk.get_default_root_window()
        width = root.get_width() - left if width is None else width
        height = root.get_height() - top if height is None else height
        self.left, self.top = left, top
        self.image = Gdk.pixbuf_get_from_window(root, left, top, width, height)
        if self.image is None:
            raise RuntimeError("the screen could not be read")
        self._channels, self._stride = self.image.get_n_channels(), self.image.get_rowstride()
        self._pixels = self.image.get_pixels()
        self.width, self.height = width, height

    def pixel(self, x, y):
        """The pixel at screen coordinates, or None outside the grab."""
        x, y = x - self.left, y - self.top
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        at = y * self._stride + x * self._channels
        return tuple(self._pixels[at:at + 3])

    def save(self, path):
        self.image.savev(path, "png", [], [])


def screenshot(path=None):
    """The whole screen; written to the path when one is given."""
    grab = Grab()
    if path:
        grab.save(path)
    return grab


def grab_rect(origin, rect, scale):
    """The rectangle (window units) of the window whose root view lies at
    the origin (device pixels)."""
    left, top, right, bottom = (value * scale for value in rect)
    return Grab(origin[0] + left, origin[1] + top, right - left, bottom - top)


def pixels(picture, origin, rect, scale):
    """The device pixels of the rectangle (window units) on the screen."""
    left, top, right, bottom = (value * scale for value in rect)
    return [picture.pixel(origin[0] + x, origin[1] + y) for y in range(top, bottom) for x in range(left, right)]


def lit_rows(picture, origin, rect, scale):
    left, top, right, bottom = (value * scale for value in rect)
    return sum(any(lit(picture.pixel(origin[0] + x, origin[1] + y)) for x in range(left, right))
               for y in range(top, bottom))


def mixed_blocks(picture, origin, rect, scale):
    """The share of the rectangle's 2 x 2 device-pixel blocks (aligned to the
    window) whose four pixels are not one colour."""
    left, top, right, bottom = (value * scale for value in rect)
    mixed = total = 0
    for y in range(top, bottom - 1, 2):
        for x in range(left, right - 1, 2):
            block = {picture.pixel(origin[0] + x + dx, origin[1] + y + dy) for dx in (0, 1) for dy in (0, 1)}
            total += 1
            mixed += len(block) > 1
    return mixed / total if total else 0


def drag_showing_sprite(program, failures, what, path, description, start, end, cell_rect):
    """Press at start, move to the end in steps, look at the screen while the
    button is held (the drop sprite in the cell, window units; the screen
    kept at the path), and release. The pixels of the sprite's frame seen,
    or None."""
    origin = program.origin(description)

    def sprite_shown():
        framed = sum(pixel == SPRITE_FRAME
                     for pixel in pixels(grab_rect(origin, cell_rect, program.scale), origin, cell_rect,
                                         program.scale))
        return framed if framed > 20 * program.scale else None

    try:
        program.drag(start, end, release=False)
        framed = wait_for(sprite_shown, what)
        screenshot(path)
        return framed
    except TimeoutError as error:
        failures.expect(False, str(error))
        return None
    finally:
        program.xdotool("mouseup", 1)


def check_menu_shortcuts(program, failures, label, folder):
    """Opens the File menu by a click on the menu bar and looks at its rows:
    each shows its shortcut text in the column right of the names."""
    x, y, _, height = program.geometry()
    bar = height - program.probe_height * program.scale
    before = program.visible()
    program.click((x + 12 * program.scale, y + bar // 2))

    def popup():
        return sorted(program.visible() - before)

    menu = int(wait_for(popup, f"{label}: the File menu")[0])
    left, top, width, popup_height = program.geometry_of(menu)
    def rows_with_shortcuts():
        picture = Grab(left, top, width, popup_height)
        found = []
        for index in range(len(FILE_MENU)):
            row_top = top + popup_height * index // len(FILE_MENU)
            row_bottom = top + popup_height * (index + 1) // len(FILE_MENU)
            column = range(left + width * 11 // 20, left + width - 4 * program.scale)
            # GTK draws shortcut texts dimmed: grey ink on the menu's white.
            found.append(any(sum(picture.pixel(px, py)) < 3 * 200 for py in range(row_top, row_bottom)
                             for px in column))
        return found if all(found) else None

    try:
        wait_for(rows_with_shortcuts, f"{label}: shortcut texts in the File menu's rows")
        screenshot(os.path.join(folder, "menu.png"))
        print(f"{label}: each row of the File menu shows its shortcut text", flush=True)
    except TimeoutError as error:
        failures.expect(False, str(error))
    program.xdotool("key", "Escape")
    wait_for(lambda: not popup(), f"{label}: the File menu closed")


def run(args, folder, scale, failures):
    sim = start_simulator(args, folder, ["--meter-level", str(START_LEVEL_DB)])
    program = Program(args, folder, scale)
    label = f"scale {scale}"
    try:
        if not failures.expect(program.window is not None, f"{label}: the window maps within {MAP_WAIT_S} s"):
            return
        program.listed([PID], f"{label}: the speaker listed")
        description = program.probe()

        # A click on the row selects the speaker; "Edit Speaker" opens its
        # properties: the inspector shows its curve displays.
        row = row_of(description)
        program.click(program.on_screen(description, centre(row["rect"])))
        program.edit_speaker(description, f"{label}: Edit Speaker enabled")
        description = program.probe_until(lambda now: len(now["displays"]) == 2,
                                          f"{label}: the inspector's curve displays")

        # The drag onto the plan shows its sprite before the drop.
        plan = description["plan"]
        layer, grid, offset = plan["layer"], plan["grid"], plan["offset"]
        aim = [offset[0] + 3 * grid[0] + grid[0] // 2, offset[1] + 2 * grid[1] + grid[1] // 2]
        cell = snapped(aim, grid, offset)
        cell_rect = [layer[0] + cell[0], layer[1] + cell[1], layer[0] + cell[0] + grid[0],
                     layer[1] + cell[1] + grid[1]]
        framed = drag_showing_sprite(program, failures, f"{label}: the drop sprite on the screen while dragging",
                                     os.path.join(folder, "dragging.png"), description,
                                     program.on_screen(description, centre(row["rect"])),
                                     program.on_screen(description, (layer[0] + aim[0], layer[1] + aim[1])), cell_rect)
        if framed:
            print(f"{label}: the drop sprite shows in the cell under the pointer while dragging "
                  f"({framed} pixels of its frame)", flush=True)
        wait_for(lambda: position_of(program.probe()), f"{label}: the speaker placed")

        # The strip names its speaker.
        description = program.probe_until(lambda shown: shown["meters"], f"{label}: the speaker's meter strip")
        strip = description["meters"][0]
        failures.expect(strip["name"] == row_of(description)["name"],
                        f"{label}: the strip names its speaker ({strip['name']!r})")
        origin = program.origin(description)
        wait_for(lambda: any(sum(pixel) < 3 * 128
                             for pixel in pixels(grab_rect(origin, strip["label"], scale), origin, strip["label"],
                                                 scale)), f"{label}: the strip's name on the screen")

        # The meter on the screen follows the level.
        meter = strip["meter"]
        quiet = wait_for(lambda: (lambda grab: grab if lit_rows(grab, origin, meter, scale) else None)(
            grab_rect(origin, meter, scale)), f"{label}: the meter lit on the screen", limit=METER_WAIT_S)
        quiet_rows = lit_rows(quiet, origin, meter, scale)
        before = pixels(quiet, origin, meter, scale)
        screenshot(os.path.join(folder, "meter-quiet.png"))
        sim.command(f"level {LOUDER_LEVEL_DB}")
        asked = time.monotonic()
        wait_for(lambda: pixels(grab_rect(origin, meter, scale), origin, meter, scale) != before,
                 f"{label}: the meter's pixels change on the screen", limit=METER_WAIT_S)
        seconds = time.monotonic() - asked
        goal = "within" if seconds <= METER_GOAL_S else "NOT within"
        print(f"{label}: the meter changed on the screen {seconds:.2f} s after the level line ({goal} the "
              f"{METER_GOAL_S} s goal)", flush=True)
        louder = wait_for(lambda: (lambda grab: grab if lit_rows(grab, origin, meter, scale) > quiet_rows else None)(
            grab_rect(origin, meter, scale)), f"{label}: the lit bar grows")
        screenshot(os.path.join(folder, "meter-loud.png"))
        print(f"{label}: the lit bar grew from {quiet_rows} to {lit_rows(louder, origin, meter, scale)} rows",
              flush=True)

        # The displays and the strip at the window's scale.
        description = program.probe("pictures")
        picture = screenshot(os.path.join(folder, "window.png"))
        areas = [(display["kind"], display["rect"]) for display in description["displays"]]
        areas += [("meter scale", strip["scale"]), ("meter", strip["meter"])]
        for what, rect in areas:
            share = mixed_blocks(picture, origin, rect, scale)
            print(f"{label}: {what}: {share:.1%} of its 2 x 2 pixel blocks are not one colour", flush=True)
            if scale == 2:
                failures.expect(share > 0.02, f"{label}: the {what} drawn at scale 2, not doubled ({share:.1%})")

        check_menu_shortcuts(program, failures, label, folder)

        program.end("close", failures, label)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError) as error:
        failures.expect(False, str(error))
    finally:
        program.stop()
        sim.stop()
        expect_no_warnings(failures, label, [os.path.join(folder, "program.log")])


if __name__ == "__main__":
    sys.exit(script_main("program_display", __doc__, run, ((1,), (2,))))
