"""The program's main window at its sizes on an X display, worked with real
pointer and key input (xdotool) against 30 simulated speakers, at scale 1
and at scale 2 (GDK_SCALE), and again at scale 2 with large fonts
(GDK_DPI_SCALE 1.5), each in a fresh home folder:

- the window opens at 1280 x 800 units; a click on a speaker's row and
  "Edit Speaker" open its properties in the right column; four speakers are
  dragged onto the plan;
- at 1920 x 1200 units the plan and both curve displays are larger than at
  the opening size; a second speaker is dragged into a grid cell near the
  plan's far corner;
- made as small as it lets itself be (xdotool asks for 1 x 1), the window
  is no larger than 800 x 600 units, so it fits a 1366 x 768 screen;
- there every control of the speaker list, the venue header and the room
  row lies inside the window and its panel, none over another, and shows
  on the X screen; every control of the speaker's properties, Close among
  them, comes inside the window by turning the wheel over that column, and
  then shows on the screen, a control that the column's edge cuts shown
  there in part; the far speaker comes into the plan's part by the wheel
  (sideways with Shift) and shows there on the screen;
- each part that has more than it shows (the properties, the plan both
  ways, the speaker list of 30, the venue rows, the meter strips of the five
  placed speakers) shows a scroll bar on the screen, whose thumb dragged by
  the pointer scrolls the part; a part that shows all it has shows none;
  a venue row's button that the rows' part cuts shows inside the part and
  not above it;
- the Wi-Fi setup, the firmware update and the about box open from the
  menus no larger than the window at its least size, each control inside
  them, and close by Escape;
- with 14 venues saved (Ctrl+N and Ctrl+S), the header's "Venues" shows
  the list; with the speaker's properties opened beside it ("Edit Speaker")
  each row takes two lines of the 300 units left, its controls apart and
  inside; the last row comes inside by the wheel, its controls shown on the
  screen;
- at the opening, large and least sizes, with the properties scrolled, in
  each dialog and with the venue list, every native widget lies inside the
  place its view gives it and inside its window, whatever the fonts;
- File/Quit ends the program with exit 0; GLib, GDK and GTK log no warning.

Where controls are comes from the program's window description (its test
hook ZC_WINDOW_PROBE); what is shown from the X screen: a native control
shows where the screen differs from the program's own render, which leaves
native controls out.

The pictures of the window at its opening, large and least sizes lie in the
run's folder when --keep names one (opening.png, large.png, least.png,
least-scrolled.png, venues.png).

    program_sizes.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it under xvfb-run with a screen of at least 3840 x 2400 (1920 x 1200
units at scale 2), inside a private network namespace.
"""

import ctypes
import glob
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from program_dialogs import Dialogs, dialog_named  # noqa: E402
from program_endtoend import (Picture, centre, expect_no_warnings, position_of, row_of, script_main,  # noqa: E402
                              snapped, start_simulator, wait_for, xshot)
from program_venues import type_into  # noqa: E402

# More speakers than the list shows at the least size.
SPEAKERS = [f"SIM-{index:04d}" for index in range(1, 31)]
# The speakers placed at the opening size, beside the far one: five strips
# are more than the meters' part shows at the least size.
PLACED = SPEAKERS[2:6]
LARGE = (1920, 1200)
# The least size must fit an 800 x 600 window, so a 1366 x 768 screen.
GREATEST_LEAST = (800, 600)
# The runs: the scale and what the program's environment adds. Large fonts
# must not push the native widgets past their places.
RUNS = [(1, "", {}), (2, "", {}), (2, " large fonts", {"GDK_DPI_SCALE": "1.5"})]
VENUES = 14
WHEEL_UP, WHEEL_DOWN = 4, 5
# How far a pixel of the screen must lie from the render's to count as a
# native control's, and how many of a control's pixels must.
DIFFERENT = 20
SHOWN_SHARE = 0.02


class XSizeHints(ctypes.Structure):
    """Xlib's size hints of a window (WM_NORMAL_HINTS)."""
    _fields_ = [("flags", ctypes.c_long)] + [(name, ctypes.c_int) for name in (
        "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height", "width_inc", "height_inc",
        "min_aspect_x", "min_aspect_y", "max_aspect_x", "max_aspect_y", "base_width", "base_height", "win_gravity")]


MIN_SIZE_HINT = 1 << 4
X11 = ctypes.CDLL("libX11.so.6")
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XSizeHints),
                                  ctypes.POINTER(ctypes.c_long)]
X11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def inside(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3] \
        and inner[2] > inner[0] and inner[3] > inner[1]


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def area(rect):
    return max(rect[2] - rect[0], 0) * max(rect[3] - rect[1], 0)


class Sizes(Dialogs):
    """The program with its window's sizes, the wheel and the screen."""

    def resize(self, width, height, done):
        """Asks for a window of so many units and waits until the views'
        size answers the condition (a window asked to be smaller than its
        least becomes the least)."""
        self.xdotool("windowsize", self.window, width * self.scale, height * self.scale)

        def settled():
            _, _, shown_width, _ = self.geometry()
            description = self.probe("size")
            if description["width"] * self.scale != shown_width or not done(description):
                return None
            return description

        return wait_for(settled, f"the window resized towards {width} x {height}")

    def least_size(self):
        """The least size the window gives the window manager (its normal
        hints), in units."""
        hints = XSizeHints()
        supplied = ctypes.c_long()
        display = X11.XOpenDisplay(None)
        if not display:
            raise RuntimeError("no X display for the window's hints")
        try:
            if not X11.XGetWMNormalHints(display, self.window, ctypes.byref(hints), ctypes.byref(supplied)) or \
                    not hints.flags & MIN_SIZE_HINT:
                raise RuntimeError("the window gives no least size")
        finally:
            X11.XCloseDisplay(display)
        return hints.min_width // self.scale, hints.min_height // self.scale

    def units(self):
        """The window's frame in units."""
        _, _, width, height = self.geometry()
        return width // self.scale, height // self.scale

    def wheel(self, description, point, button, shift=False):
        """Turns the wheel once with the pointer at the point (window units)."""
        self.xdotool("mousemove", *self.on_screen(description, point))
        if shift:
            self.xdotool("keydown", "Shift_L")
        self.xdotool("click", button)
        if shift:
            self.xdotool("keyup", "Shift_L")

    def shot(self, path):
        """The window on the screen, as a picture, and the top of the root
        view in it (device pixels)."""
        return xshot(path, self.geometry())

    def shown_share(self, picture, description, rect):
        """The share of the rectangle's pixels (window units) where the screen
        differs from the program's render: what native widgets show."""
        render = Picture(description["render"])
        top = picture.height - description["height"] * self.scale
        total = differ = 0
        for y in range(rect[1] * self.scale, rect[3] * self.scale, self.scale):
            for x in range(rect[0] * self.scale, rect[2] * self.scale, self.scale):
                screen, drawn = picture.pixel(x, top + y), render.pixel(x, y)
                total += 1
                differ += screen is not None and drawn is not None and \
                    sum(abs(a - b) for a, b in zip(screen, drawn)) > DIFFERENT
        return differ / total if total else 0

    def shown_points(self, picture, description, rect, leave_out=()):
        """The points of the rectangle (window units) outside the rectangles
        left out where the screen differs from the render."""
        render = Picture(description["render"])
        top = picture.height - description["height"] * self.scale
        return [(x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2])
                if not any(other[0] <= x < other[2] and other[1] <= y < other[3] for other in leave_out) and
                sum(abs(a - b) for a, b in zip(picture.pixel(x * self.scale, top + y * self.scale) or (0, 0, 0),
                                               render.pixel(x * self.scale, y * self.scale) or (0, 0, 0))) > DIFFERENT]

    def alike_share(self, picture, description, rect):
        """The share of the rectangle's pixels alike on the screen and in the render."""
        render = Picture(description["render"])
        top = picture.height - description["height"] * self.scale
        points = [(x, y) for y in range(rect[1] * self.scale, rect[3] * self.scale)
                  for x in range(rect[0] * self.scale, rect[2] * self.scale)]
        same = sum(picture.pixel(x, top + y) == render.pixel(x, y) for x, y in points)
        dark = sum(1 for x, y in points if sum(render.pixel(x, y) or (255, 255, 255)) < 384)
        return (same / len(points) if points else 0), dark


def native_outside(description):
    """The native widgets of the window and its dialogs that reach past
    their places, or whose part shown reaches past their window (a part
    that scrolls cuts a widget where it cuts its view), and how many there
    are."""
    windows = [("the window", [0, 0, description["width"], description["height"]], description["native"])]
    windows += [(dialog["title"], [0, 0, dialog["width"], dialog["height"]], dialog["native"])
                for dialog in description["dialogs"]]
    outside = [f"{where}: {widget['box']} for {widget['place']}" for where, frame, widgets in windows
               for widget in widgets if not inside(widget["box"], widget["place"]) or
               not inside(widget["shown"], frame)]
    return outside, sum(len(widgets) for _, _, widgets in windows)


def check_native(program, failures, label, what):
    """Every native widget inside the place its view gives it and inside its
    window, waited for while GTK places the widgets."""
    outside = []

    def held():
        outside[:], count = native_outside(program.probe("native"))
        return count if not outside and count else None

    try:
        count = wait_for(held, f"{label}: {what}: the native widgets inside their places")
        print(f"{label}: {what}: {count} native widgets inside their places", flush=True)
    except TimeoutError:
        failures.expect(False, f"{label}: {what}: every native widget inside its place and its window (not: "
                        f"{outside})")


def open_properties(program, label):
    """A click on the first speaker's row and on "Edit Speaker"."""
    description = program.probe()
    row = row_of(description, SPEAKERS[0])
    program.click(program.on_screen(description, centre(row["rect"])))
    program.edit_speaker(description, f"{label}: Edit Speaker enabled")
    return program.probe_until(lambda now: now["controls"] and len(now["displays"]) == 2,
                               f"{label}: the speaker's properties with both curve displays")


def check_shown(program, failures, label, controls, what, path):
    """Each control shows on the screen (a native widget there), waited for
    while GTK places the widgets."""
    missing = []

    def all_shown():
        description = program.probe("shown")
        picture = program.shot(path)
        missing[:] = [control["name"] or control["kind"] for control in controls
                      if program.shown_share(picture, description, control["rect"]) < SHOWN_SHARE]
        return not missing

    try:
        wait_for(all_shown, f"{label}: {what} shown on the screen")
    except TimeoutError:
        failures.expect(False, f"{label}: {what} shown on the screen (not: {missing})")


def check_fixed_panels(program, failures, label, description, folder):
    """The speaker list's, the header's and the room row's controls: inside
    the window and their panels, none over another, shown on the screen."""
    window = [0, 0, description["width"], description["height"]]
    panels = description["panels"]
    groups = [("the speaker list", description["listControls"], panels["list"]),
              ("the venue header", description["venueHeader"]["controls"], panels["venueHeader"]),
              ("the room row", description["roomRow"], panels["roomRow"])]
    everything = []
    for what, controls, panel in groups:
        failures.expect(controls, f"{label}: {what} has controls")
        for control in controls:
            failures.expect(inside(control["rect"], window) and inside(control["rect"], panel),
                            f"{label}: {what}'s {control['name'] or control['kind']} {control['rect']} inside the "
                            f"window {window} and its panel {panel}")
        for index, control in enumerate(controls):
            for other in controls[:index]:
                failures.expect(not overlap(control["rect"], other["rect"]),
                                f"{label}: {what}: {control['rect']} apart from {other['rect']}")
        everything += controls
    check_shown(program, failures, label, everything, "the list's, header's and room row's controls",
                os.path.join(folder, "fixed.png"))
    print(f"{label}: {len(everything)} controls of the list, the header and the room row inside the window",
          flush=True)


def bar_of(description, part, axis):
    """The scroll bar ("vertical" or "horizontal") of the part that scrolls
    ("inspector", "plan", "list", "venues", "meters"): its track and its
    thumb in window units; None when the part shows none."""
    scrolling = description["scrolling"].get(part) or {}
    return (scrolling.get("bars") or {}).get(axis)


def scroll_of(description, part, axis):
    return description["scrolling"][part]["scroll"][0 if axis == "horizontal" else 1]


def check_bar(program, failures, label, part, axis, folder):
    """The part's bar shows on the screen, its thumb apart from its track;
    the thumb dragged by the pointer along the track scrolls the part that
    way. The description after the drag."""
    description = program.probe("bar")
    bar = bar_of(description, part, axis)
    if not failures.expect(bar is not None, f"{label}: the {part} shows a {axis} scroll bar ({description['scrolling'].get(part)})"):
        return description
    track, thumb = bar["track"], bar["thumb"]
    picture = program.shot(os.path.join(folder, f"bar-{part}-{axis}.png"))
    share, _ = program.alike_share(picture, description, track)
    render = Picture(description["render"])
    scale = program.scale
    thumb_colour = render.pixel(centre(thumb)[0] * scale, centre(thumb)[1] * scale)
    # The track where the thumb is not: past its far end, or before it.
    vertical = axis == "vertical"
    spare = (centre(track)[0], thumb[3] + 2) if vertical and track[3] - thumb[3] > 4 else \
        (centre(track)[0], thumb[1] - 3) if vertical else \
        (thumb[2] + 2, centre(track)[1]) if track[2] - thumb[2] > 4 else (thumb[0] - 3, centre(track)[1])
    track_colour = render.pixel(spare[0] * scale, spare[1] * scale)
    failures.expect(share >= 0.95 and thumb_colour != track_colour and
                    sum(abs(a - b) for a, b in zip(thumb_colour, track_colour)) >= 60,
                    f"{label}: the {part}'s {axis} bar shows on the screen ({share:.0%} alike), its thumb "
                    f"{thumb_colour} apart from its track {track_colour}")
    # Dragged a third of the track, towards the end with more room.
    length = (track[3] - track[1]) if vertical else (track[2] - track[0])
    start = centre(thumb)
    room_after = (track[3] - thumb[3]) if vertical else (track[2] - thumb[2])
    room_before = (thumb[1] - track[1]) if vertical else (thumb[0] - track[0])
    step = length // 3 if room_after >= room_before else -(length // 3)
    end = (start[0], start[1] + step) if vertical else (start[0] + step, start[1])
    before = scroll_of(description, part, axis)
    program.drag(program.on_screen(description, start), program.on_screen(description, end))
    try:
        description = program.probe_until(
            lambda now: part in now["scrolling"] and (scroll_of(now, part, axis) - before) * step > 0,
            f"{label}: the {part} scrolled {axis}ly by its dragged thumb", "dragged")
        print(f"{label}: the {part}'s {axis} thumb dragged {step} units scrolled it from {before} to "
              f"{scroll_of(description, part, axis)}", flush=True)
    except TimeoutError as error:
        failures.expect(False, str(error))
    return description


def scroll_home(program, label, part):
    """The part scrolled back to its start by the wheel over it."""
    description = program.probe("home")
    for turn in range(40):
        if description["scrolling"][part]["scroll"] == [0, 0]:
            return
        before = description["scrolling"][part]["scroll"]
        rect = description["scrolling"][part]["rect"]
        program.wheel(description, (rect[0] + 4, (rect[1] + rect[3]) // 2), WHEEL_UP)
        description = program.probe_until(lambda now: now["scrolling"][part]["scroll"] != before,
                                          f"{label}: the {part} scrolled back by the wheel", "home")


def check_bars_follow(failures, label, description, part):
    """The part shows a bar each way where its content is larger than what
    shows of it, and none where it shows all it has."""
    scrolling = description["scrolling"].get(part) or {}
    if not scrolling:
        return
    rect, content, bars = scrolling["rect"], scrolling["content"], scrolling.get("bars") or {}
    for axis, shown, whole in (("vertical", rect[3] - rect[1], content[1]), ("horizontal", rect[2] - rect[0],
                                                                              content[0])):
        failures.expect((axis in bars) == (whole > shown), f"{label}: the {part} shows a {axis} bar only where "
                        f"it has more than it shows ({scrolling})")


def free_point(part, blockers):
    """A point of the part (window units) that no blocker covers: where the
    wheel reaches the part itself."""
    for y in range(part[1] + 2, part[3] - 2, 4):
        for x in (part[0] + 3, (part[0] + part[2]) // 2):
            if not any(blocker[0] <= x < blocker[2] and blocker[1] <= y < blocker[3] for blocker in blockers):
                return (x, y)
    return None


def check_inspector(program, failures, label, folder):
    """Every control of the speaker's properties comes inside the window by
    the wheel over its column, and then shows on the screen."""
    description = program.probe("inspector")
    part = description["scrolling"].get("inspector")
    if not failures.expect(part is not None, f"{label}: the properties' column scrolls"):
        return
    controls = description["controls"]
    failures.expect(any(control["name"] == "Close" for control in controls), f"{label}: Close among the properties")
    failures.expect(part["content"][1] > part["rect"][3] - part["rect"][1],
                    f"{label}: the properties are higher than their column at the least size ({part})")
    window = [0, 0, description["width"], description["height"]]
    seen = set()
    cut = []
    for turn in range(60):
        part = description["scrolling"]["inspector"]["rect"]
        shown = [index for index, control in enumerate(description["controls"])
                 if index not in seen and inside(control["rect"], part) and inside(control["rect"], window)]
        if shown:
            check_shown(program, failures, label, [description["controls"][index] for index in shown],
                        f"the properties' controls {shown}", os.path.join(folder, "inspector.png"))
            seen.update(shown)
        # A control that the column's foot cuts, most of it inside: its part
        # inside shows on the screen, clipped rather than hidden.
        for control in description["controls"]:
            rect = control["rect"]
            if rect[1] < part[3] < rect[3] and (part[3] - rect[1]) * 2 >= rect[3] - rect[1]:
                visible = dict(control, rect=[rect[0], rect[1], rect[2], part[3]])
                cut.append(control["name"] or control["kind"])
                check_shown(program, failures, label, [visible], f"the cut {cut[-1]} {rect} inside the column's "
                            f"foot {part[3]}", os.path.join(folder, "inspector-cut.png"))
        if len(seen) == len(controls):
            break
        before = description["scrolling"]["inspector"]["scroll"]
        point = free_point(part, [display["rect"] for display in description["displays"]] + [control["rect"] for control in description["controls"]])
        program.wheel(description, point, WHEEL_DOWN)
        description = program.probe_until(lambda now: now["scrolling"]["inspector"]["scroll"] != before,
                                          f"{label}: the properties scrolled by the wheel at {point}", "wheel")
    missing = [controls[index]["name"] or controls[index]["kind"] for index in range(len(controls))
               if index not in seen]
    failures.expect(not missing, f"{label}: every control of the properties came inside the window ({missing} not)")
    failures.expect(cut, f"{label}: some control was cut by the column's foot on the way down")
    print(f"{label}: the controls cut by the column's foot showed in part: {cut}", flush=True)
    print(f"{label}: all {len(controls)} controls of the speaker's properties came inside by the wheel, down to "
          f"scroll {description['scrolling']['inspector']['scroll']}", flush=True)
    check_native(program, failures, label, "the properties scrolled")
    program.shot(os.path.join(folder, "least-scrolled.png"))
    # Back up by its scroll bar's thumb.
    check_bar(program, failures, label, "inspector", "vertical", folder)


def check_plan(program, failures, label, pid):
    """The far speaker comes into the plan's part by the wheel, sideways
    with Shift, and shows there on the screen."""
    description = program.probe("plan")
    part = description["plan"]["rect"]
    placed = position_of(description, pid)
    failures.expect(not inside(placed["rect"], part), f"{label}: the far speaker lies beyond the plan's part "
                    f"{part} at the least size ({placed['rect']})")
    room = description["plan"].get("room", part)
    failures.expect(inside(placed["rect"], room), f"{label}: the plan grew to hold it ({room})")
    for turn in range(80):
        placed = position_of(description, pid)
        below, beyond = placed["rect"][3] > part[3], placed["rect"][2] > part[2]
        if not below and not beyond:
            break
        before = description["scrolling"]["plan"]["scroll"]
        point = free_point(part, [placed["rect"]])
        program.wheel(description, point, WHEEL_DOWN, shift=not below)
        way = "down" if below else "sideways"
        description = program.probe_until(lambda now: now["scrolling"]["plan"]["scroll"] != before,
                                          f"{label}: the plan scrolled by the wheel ({way})", "plan-wheel")
    placed = position_of(description, pid)
    failures.expect(inside(placed["rect"], part), f"{label}: the far speaker inside the plan's part ({placed['rect']})")

    def drawn():
        now = program.probe("plan-shown")
        share, dark = program.alike_share(program.shot(os.path.join(program.folder, "plan.png")), now,
                                          position_of(now, pid)["rect"])
        return share >= 0.95 and dark > 30 * program.scale * program.scale

    try:
        wait_for(drawn, f"{label}: the far speaker drawn on the screen where it lies")
    except TimeoutError as error:
        failures.expect(False, str(error))
    print(f"{label}: the far speaker came into the plan at scroll {description['scrolling']['plan']['scroll']}",
          flush=True)
    for axis in ("horizontal", "vertical"):
        check_bar(program, failures, label, "plan", axis, program.folder)


def place_speakers(program, failures, label, description):
    """The speakers of PLACED dragged from their rows into the plan's first
    cells."""
    plan = description["plan"]
    layer, grid, offset = plan["layer"], plan["grid"], plan["offset"]
    for index, pid in enumerate(PLACED):
        aim = [offset[0] + (index + 1) * grid[0] + grid[0] // 2, offset[1] + grid[1] + grid[1] // 2]
        now = program.probe("placing")
        row = row_of(now, pid)
        program.drag(program.on_screen(now, centre(row["rect"])),
                     program.on_screen(now, (layer[0] + aim[0], layer[1] + aim[1])))
        wait_for(lambda: position_of(program.probe("placed"), pid), f"{label}: {pid} placed")
    print(f"{label}: {len(PLACED)} speakers placed", flush=True)


def check_dialogs(program, failures, label, least):
    """The dialogs open no larger than the window's least size, their
    controls inside them."""
    for menu, item, title in (("Speakers", "Wi-Fi Setup\u2026", "Wi-Fi Setup"),
                              ("Speakers", "Firmware Update\u2026", "Firmware Update"),
                              ("Help", "About", "About Zelt Control")):
        program.choose(menu, item)
        window = program.dialog_window(title)
        dialog = wait_for(lambda: dialog_named(program.probe("dialog"), title), f"{label}: {title} described")
        failures.expect(dialog["width"] <= least[0] and dialog["height"] <= least[1],
                        f"{label}: {title} ({dialog['width']} x {dialog['height']}) fits the least window {least}")
        frame = program.geometry_of(window)
        failures.expect(frame[2] <= least[0] * program.scale and frame[3] <= least[1] * program.scale,
                        f"{label}: {title}'s window {frame} fits the least window")
        whole = [0, 0, dialog["width"], dialog["height"]]
        outside = [control["name"] for control in dialog["controls"]
                   if control.get("shown", True) and not inside(control["rect"], whole)]
        failures.expect(dialog["controls"] and not outside, f"{label}: {title}'s controls inside it ({outside})")
        check_native(program, failures, label, title)
        left, top, width, height = frame
        program.xdotool("mousemove", left + width // 2, top + height // 8)
        program.xdotool("key", "Escape")
        wait_for(lambda: program.gone(window), f"{label}: {title} closed by Escape")
        print(f"{label}: {title} is {dialog['width']} x {dialog['height']} units, its "
              f"{len(dialog['controls'])} controls inside", flush=True)


def check_cut_rows(program, failures, label, description, folder):
    """The venue rows' buttons that the rows' part cuts at its top: the
    part inside shows on the screen, nothing shows above it."""
    part = description["venues"]["rows part"]
    cut = [control for row in description["venues"]["rows"] for control in row["controls"]
           if control["rect"][1] < part[1] < control["rect"][3] - 4]
    if not cut:
        # Scrolled on by a few units, so that the part cuts a line of controls.
        scroll = description["venues"]["scroll"]
        lines = [control["rect"][1] for row in description["venues"]["rows"] for control in row["controls"]
                 if control["rect"][1] >= part[1]]
        print(f"{label}: no venue row cut at scroll {scroll} (lines at {sorted(set(lines))[:3]})", flush=True)
        return
    picture = program.shot(os.path.join(folder, "venues-cut.png"))
    # Above the part lie the list's own controls (New Venue): their places are left out.
    others = [control["rect"] for control in description["venues"]["controls"]]
    for control in cut:
        rect = control["rect"]
        inner = [rect[0], part[1], rect[2], rect[3]]
        failures.expect(program.shown_share(picture, description, inner) >= SHOWN_SHARE,
                        f"{label}: the cut row button {control['name']} {rect} shows below the part's top {part[1]}")
        spilled = program.shown_points(picture, description, [rect[0], rect[1], rect[2], part[1]], others)
        failures.expect(not spilled, f"{label}: nothing of the cut row button {control['name']} {rect} shows "
                        f"above the part's top {part[1]} (at {spilled[:3]})")
    print(f"{label}: {len(cut)} venue row buttons cut by the rows' part show inside it only", flush=True)


def check_meters(program, failures, label, folder):
    """Five strips in the meters' part of the least window: a bar, and its
    thumb dragged scrolls them."""
    description = program.probe("meters")
    failures.expect(len(description["meters"]) == len(PLACED) + 1,
                    f"{label}: a meter strip per placed speaker ({len(description['meters'])})")
    check_bar(program, failures, label, "meters", "horizontal", folder)


def venue_files(env):
    return glob.glob(os.path.join(env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control", "Venues", "*.venue"))


def check_venue_list(program, failures, label, folder):
    """Many venues saved; the list's last row comes inside by the wheel."""
    program.xdotool("mousemove", *program.on_screen(program.probe(), (10, 10)))
    program.xdotool("key", "ctrl+s")
    wait_for(lambda: len(venue_files(program.env)) == 1, f"{label}: the first venue saved")
    for count in range(2, VENUES + 1):
        # A new venue left empty is dropped again when the next one is made:
        # each is named, which saves it.
        program.xdotool("key", "ctrl+n")
        description = program.probe_until(lambda now: now["venue"]["name"] == "My New Venue" and
                                          now["venueHeader"]["controls"], f"{label}: venue {count} made")
        entry = next(control for control in description["venueHeader"]["controls"] if control["kind"] == "entry")
        type_into(program, description, entry, f"Venue {count:02d}")
        program.xdotool("key", "ctrl+s")
        wait_for(lambda: len(venue_files(program.env)) >= count, f"{label}: venue {count} saved")
    failures.expect(len(venue_files(program.env)) == VENUES, f"{label}: the venues saved "
                    f"({len(venue_files(program.env))})")
    description = program.probe("venues")
    back = next(control for control in description["venueHeader"]["controls"] if control["name"] == "Venues")
    program.click(program.on_screen(description, centre(back["rect"])))
    saved = len(venue_files(program.env))
    description = program.probe_until(lambda now: now["venues"] is not None and len(now["venues"]["rows"]) == saved,
                                      f"{label}: the {saved} saved venues listed", "listed")
    # The speaker's properties beside the list leave it 300 units: a row's
    # controls take two lines.
    if not any(row["selected"] for row in description["rows"]):
        program.click(program.on_screen(description, centre(row_of(description, SPEAKERS[0])["rect"])))
    program.edit_speaker(description, f"{label}: Edit Speaker enabled beside the venue list")
    description = program.probe_until(lambda now: now["panels"]["inspector"] != [0, 0, 0, 0] and now["venues"],
                                      f"{label}: the speaker's properties beside the venue list", "beside")
    venues = description["venues"]
    failures.expect(venues["rect"][2] - venues["rect"][0] == 300, f"{label}: the list 300 units wide ({venues['rect']})")
    for row in venues["rows"]:
        failures.expect(row["rect"][3] - row["rect"][1] > 44, f"{label}: a row in two lines ({row['rect']})")
        rects = [control["rect"] for control in row["controls"]] + [text["rect"] for text in row["labels"]]
        failures.expect(all(not overlap(a, b) for index, a in enumerate(rects) for b in rects[:index]) and
                        all(a[0] >= venues["rect"][0] and a[2] <= venues["rect"][2] for a in rects),
                        f"{label}: a row's controls and counts apart, inside the list ({rects})")
    failures.expect(not venues["rows"][-1]["visible"], f"{label}: the last venue's row below the rows' part at the "
                    f"least size ({venues['rows'][-1]['rect']}, {venues['rows part']})")
    window = [0, 0, description["width"], description["height"]]
    for turn in range(40):
        last = description["venues"]["rows"][-1]
        if last["visible"]:
            break
        before = description["venues"]["scroll"]
        part = description["venues"]["rows part"]
        point = free_point(part, [control["rect"] for row in description["venues"]["rows"]
                                  for control in row["controls"]])
        program.wheel(description, point, WHEEL_DOWN)
        description = program.probe_until(lambda now: now["venues"]["scroll"] != before,
                                          f"{label}: the venues scrolled by the wheel", "venues-wheel")
    last = description["venues"]["rows"][-1]
    failures.expect(last["visible"], f"{label}: the last venue's row inside its part")
    failures.expect(last["controls"] and all(inside(control["rect"], window) and
                                             inside(control["rect"], description["venues"]["rows part"])
                                             for control in last["controls"]),
                    f"{label}: the last row's controls inside the window ({last['controls']})")
    check_shown(program, failures, label, last["controls"], "the last venue's controls",
                os.path.join(folder, "venues.png"))
    print(f"{label}: the last of {len(description['venues']['rows'])} venues came inside by the wheel at scroll "
          f"{description['venues']['scroll']}", flush=True)
    # Its thumb dragged up, to a scroll between two lines: a row's button
    # cut by the rows' part shows inside it, and nothing of it above.
    description = check_bar(program, failures, label, "venues", "vertical", folder)
    check_cut_rows(program, failures, label, description, folder)
    check_native(program, failures, label, "the venue list")


def run(args, folder, scale, fonts, env, failures):
    label = f"scale {scale}{fonts}"
    sim = start_simulator(args, folder, ["--count", str(len(SPEAKERS)), "--quiet"])
    program = Sizes(args, folder, scale, env)
    try:
        if not failures.expect(program.window is not None, f"{label}: the window maps"):
            return
        program.listed(SPEAKERS, f"{label}: the {len(SPEAKERS)} speakers listed")
        opening = open_properties(program, label)
        place_speakers(program, failures, label, opening)
        opening = program.probe("opening")
        for part in ("inspector", "plan", "meters", "list"):
            check_bars_follow(failures, label, opening, part)
        if args.keep:
            program.shot(os.path.join(folder, "opening.png"))
        check_native(program, failures, label, "the opening size")
        print(f"{label}: at the opening size {program.units()} the plan is {opening['plan']['rect']}, the curve "
              f"displays {[d['rect'] for d in opening['displays']]}", flush=True)

        # Large: the plan and the curve displays grow with the window.
        large = program.resize(*LARGE, lambda now: now["width"] == LARGE[0])
        program.probe_height = large["height"]
        failures.expect(large["width"] == LARGE[0], f"{label}: the window {LARGE[0]} units wide ({large['width']})")
        failures.expect(area(large["plan"]["rect"]) > area(opening["plan"]["rect"]) and
                        large["plan"]["rect"][3] - large["plan"]["rect"][1] >
                        opening["plan"]["rect"][3] - opening["plan"]["rect"][1],
                        f"{label}: the plan grows ({opening['plan']['rect']} -> {large['plan']['rect']})")
        for before, after in zip([d["rect"] for d in opening["displays"]], [d["rect"] for d in large["displays"]]):
            failures.expect(after[2] - after[0] > before[2] - before[0] and after[3] - after[1] > before[3] - before[1],
                            f"{label}: a curve display grows ({before} -> {after})")
        failures.expect(len(large["displays"]) == 2, f"{label}: both curve displays at the large size")
        print(f"{label}: at {program.units()} the plan is {large['plan']['rect']}, the curve displays "
              f"{[d['rect'] for d in large['displays']]}", flush=True)
        check_native(program, failures, label, "the large size")

        # A second speaker into a cell near the far corner of the large plan.
        plan = large["plan"]
        layer, grid, offset = plan["layer"], plan["grid"], plan["offset"]
        width, height = layer[2] - layer[0], plan["rect"][3] - plan["rect"][1]
        aim = [offset[0] + ((width - offset[0]) // grid[0] - 2) * grid[0] + grid[0] // 2,
               offset[1] + ((height - offset[1]) // grid[1] - 2) * grid[1] + grid[1] // 2]
        cell = snapped(aim, grid, offset)
        row = row_of(large, SPEAKERS[1])
        program.drag(program.on_screen(large, centre(row["rect"])),
                     program.on_screen(large, (layer[0] + aim[0], layer[1] + aim[1])))
        placed = wait_for(lambda: position_of(program.probe("far"), SPEAKERS[1]), f"{label}: the far speaker placed")
        failures.expect(placed["location"] == cell, f"{label}: the far speaker in its cell ({placed['location']}, "
                        f"not {cell})")
        if args.keep:
            program.shot(os.path.join(folder, "large.png"))

        # The least size the window allows, as a window manager keeps it.
        smallest = program.least_size()
        failures.expect(smallest[0] <= GREATEST_LEAST[0] and smallest[1] <= GREATEST_LEAST[1],
                        f"{label}: the least window {smallest} fits {GREATEST_LEAST} units, so a 1366 x 768 screen")
        least = program.resize(*smallest, lambda now: now["width"] < LARGE[0])
        program.probe_height = least["height"]
        frame = program.units()
        failures.expect(frame == smallest, f"{label}: the window at its least size ({frame})")
        print(f"{label}: the least window is {frame[0]} x {frame[1]} units, its views {least['width']} x "
              f"{least['height']}", flush=True)
        program.shot(os.path.join(folder, "least.png"))
        check_fixed_panels(program, failures, label, least, folder)
        for part in ("inspector", "plan", "meters", "list"):
            check_bars_follow(failures, label, least, part)
        check_native(program, failures, label, "the least size")
        check_bar(program, failures, label, "list", "vertical", folder)
        scroll_home(program, label, "list")
        check_meters(program, failures, label, folder)
        check_inspector(program, failures, label, folder)
        check_plan(program, failures, label, SPEAKERS[1])
        check_dialogs(program, failures, label, frame)
        check_venue_list(program, failures, label, folder)

        program.end("quit", failures, label)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError, KeyError,
            TypeError, StopIteration) as error:
        failures.expect(False, f"{label}: {error!r}")
    finally:
        program.stop()
        sim.stop()
        expect_no_warnings(failures, label, [os.path.join(folder, "program.log")])


if __name__ == "__main__":
    sys.exit(script_main("program_sizes", __doc__, run, RUNS,
                         lambda entry: f"scale{entry[0]}{entry[1].replace(' ', '-')}"))
