"""The program on an X display, worked with real pointer and key input
(xdotool) against a simulated speaker, once at scale 1 and once at scale 2
(GDK_SCALE), each run in fresh folders:

- the main window maps (the time is reported beside the 5 s goal) and lists
  SIM-0001;
- a click on its row selects it (the simulator is sent "select" 1) and
  "Edit Speaker" opens its properties, whose controls all lie inside the
  window;
- a drag from its row onto the room plan shows the speaker's picture below
  the pointer, following it, and places it in the grid cell under the
  pointer;
- the dropped speaker's new position gives it its settings within
  SETTINGS_WAIT_S of the drop (the time is reported), also where the
  simulator keeps its factory-reset trigger at 1 once it has reset, as a
  device may that never sets it back (the run at scale 2);
- a drag of the inspector's volume slider, where the window has one, sends
  the simulator a new volume;
- the dropped speaker stays selected (at the simulator as well) once its
  new position's reset and settings reached it;
- the speaker's meter is lit by the levels the simulator streams;
- the X screen (xshot.py) and the program's own render of its main window
  agree where the row is highlighted, where the speaker sits on the plan and
  where its meter is lit;
- a click on the room row's "Speakers" switch hides the speaker list's
  panel (in the render and on the screen) and a second one shows it again;
- the volume slider's value text reads as body text on the screen: its
  darkest pixels against the ground around it at a contrast of 4.5:1 or
  more;
- the room row's "Close" is a button, no check box: a click closes the
  speaker's properties and leaves no state shown;
- File/Save by clicks on the menu bar and by keys writes the venue file,
  which holds the speaker in its cell;
- the program ends with exit 0 and unsubscribes from the speaker on
  File/Quit by clicks (scale 1) and on the window manager's close,
  WM_DELETE_WINDOW (scale 2);
- GLib, GDK and GTK log no warning on the program's output.

The program describes and renders its main window on request through its
test hook ZC_WINDOW_PROBE (a folder): where the rows, the plan's grid, the
placed speakers, the meters and named controls are, in window units.

    program_endtoend.py --program zelt-control --simspeaker simspeaker --xdotool xdotool [--keep DIR]

Run it under xvfb-run with a screen of at least 2560 x 1664 (the window at
scale 2), inside a private network namespace.
"""

import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "endtoend"))
sys.path.insert(0, HERE)
from demo import PID, Simulator, environment, lit, normalized, sent_value  # noqa: E402
from program_window import TITLE, send_delete_window  # noqa: E402

# The window maps within 5 s on an idle machine (1 to 2 s here); on a loaded
# one the time is reported and only a window missing after MAP_WAIT_S fails.
MAP_GOAL_S = 5
MAP_WAIT_S = 20
WAIT_LIMIT_S = 15
# A placed speaker's settings go out 600 ms after its reset; a device that
# does not set its reset trigger back once made them wait 10 s.
SETTINGS_WAIT_S = 5
# The first streamed levels can take long to show on a loaded machine.
METER_WAIT_S = 45
METER_LEVEL_DB = -12.0
LIST_SELECTION = (0xCC, 0xDD, 0xF5)
VOLUME_RANGE = (-80.0, 10.0)
# The items of the program's File menu, top to bottom.
FILE_MENU = ["New", "Save", "Quit"]
# The least contrast of body text (WCAG's 4.5:1), which an enabled value
# text keeps on the screen; the width of a slider's value text (units).
BODY_CONTRAST = 4.5
SLIDER_TEXT_WIDTH = 72
# A mouse drag's picture lies this far below the pointer (window units); a
# speaker's icon shows at least this many pixels of ink (per unit square).
DRAG_PICTURE_OFFSET = (0, 30)
DRAG_INK = 150


class Failures(list):
    def expect(self, condition, what):
        if not condition:
            self.append(what)
            print(f"FAILED: {what}", flush=True)
        return condition


class Picture:
    """A PNG file's pixels, read through GdkPixbuf."""

    def __init__(self, path):
        image = GdkPixbuf.Pixbuf.new_from_file(path)
        self.width, self.height = image.get_width(), image.get_height()
        self._channels, self._stride = image.get_n_channels(), image.get_rowstride()
        self._pixels = image.get_pixels()

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        at = y * self._stride + x * self._channels
        return tuple(self._pixels[at:at + 3])


def wait_for(condition, what, limit=WAIT_LIMIT_S):
    """Asks the condition again until it answers something true; each ask is
    a round trip to the program, the simulator or the X server."""
    deadline = time.monotonic() + limit
    while True:
        answer = condition()
        if answer or time.monotonic() > deadline:
            if not answer:
                raise TimeoutError(f"{what}: not within {limit} s")
            return answer
        time.sleep(0.05)


def xshot(path, area=None):
    """The X screen, or the area of it (x, y, width, height in device
    pixels), written to the path by xshot.py; its picture."""
    subprocess.run(["/usr/bin/python3", "-B", os.path.join(HERE, "xshot.py"), path] +
                   [str(value) for value in area or ()], env=dict(os.environ, GDK_SCALE="1"), check=True,
                   timeout=WAIT_LIMIT_S)
    return Picture(path)


def start_simulator(args, folder, options=()):
    """Makes the run's folder and starts the simulated speakers there, with
    the command line's time-out for a silent program."""
    os.makedirs(folder)
    options = list(options)
    if args.client_timeout:
        options += ["--client-timeout", str(args.client_timeout)]
    return Simulator(args.simspeaker, options, os.path.join(folder, "simspeaker.log"))


class Program:
    """zelt-control with its window probe, on the X display."""

    def __init__(self, args, folder, scale, env=None):
        self.args = args
        self.folder = folder
        self.scale = scale
        self.probes = os.path.join(folder, "probe")
        os.makedirs(self.probes)
        self.env = environment(folder)
        self.env.update(GDK_SCALE=str(scale), ZC_WINDOW_PROBE=self.probes)
        self.env.update(env or {})
        self.env.pop("ZC_SERVICE_TRACE", None)
        self.log = open(os.path.join(folder, "program.log"), "w")
        started = time.monotonic()
        self.process = subprocess.Popen([args.program], env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            found = self.xdotool("search", "--sync", "--name", TITLE, timeout=MAP_WAIT_S)
        except subprocess.TimeoutExpired:
            found = ""
        self.map_seconds = time.monotonic() - started
        windows = found.split()
        self.window = int(windows[0]) if windows else None
        self.count = 0

    def xdotool(self, *words, timeout=WAIT_LIMIT_S):
        result = subprocess.run([self.args.xdotool] + [str(word) for word in words], capture_output=True, text=True,
                                check=True, timeout=timeout)
        return result.stdout

    def search(self, *words):
        """The ids of the windows xdotool finds; none (its exit code 1) is an
        answer too, so that a caller can wait for a window to show."""
        result = subprocess.run([self.args.xdotool, "search"] + [str(word) for word in words], capture_output=True,
                                text=True, timeout=WAIT_LIMIT_S)
        if result.returncode not in (0, 1):
            raise subprocess.CalledProcessError(result.returncode, result.args, result.stdout, result.stderr)
        return result.stdout.split()

    def visible(self):
        """The ids of the program's windows on the screen."""
        return set(self.search("--onlyvisible", "--class", "zelt-control"))

    def probe(self, tag="probe"):
        """The main window's description; its render lies beside it."""
        self.count += 1
        name = f"{tag}-{self.count}"
        request = os.path.join(self.probes, "request")
        with open(request + ".new", "w") as file:
            file.write(name)
        os.rename(request + ".new", request)
        done = os.path.join(self.probes, name + ".done")
        wait_for(lambda: os.path.exists(done), f"the window's description {name}")
        with open(os.path.join(self.probes, name + ".json")) as file:
            description = json.load(file)
        description["render"] = os.path.join(self.probes, name + ".png")
        return description

    def probe_until(self, condition, what, tag="probe", limit=WAIT_LIMIT_S):
        """The window's description once the condition holds for it."""
        return wait_for(lambda: (lambda now: now if condition(now) else None)(self.probe(tag)), what, limit)

    def listed(self, pids, what):
        """The window's description once it lists the speakers; the menu bar
        lies above its height."""
        description = self.probe_until(lambda now: all(row_of(now, pid) for pid in pids), what)
        self.probe_height = description["height"]
        return description

    def edit_speaker(self, description, what):
        """A click on "Edit Speaker" at the speaker list's foot once it is
        enabled: the selected speaker's properties open."""
        edit = wait_for(lambda: next((control for control in self.probe()["listControls"]
                                      if control["name"] == "Edit Speaker" and control["enabled"]), None), what)
        self.click(self.on_screen(description, centre(edit["rect"])))

    def geometry(self):
        """The window's frame on the screen, device pixels."""
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", self.window).split():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def origin(self, description):
        """The root view's top-left on the screen: the views fill the window
        below its menu bar."""
        x, y, _, height = self.geometry()
        return x, y + height - description["height"] * self.scale

    def on_screen(self, description, point):
        x, y = self.origin(description)
        return (x + int(point[0] * self.scale + self.scale // 2), y + int(point[1] * self.scale + self.scale // 2))

    # Pointer moves go without xdotool's --sync, which waits for ever when the
    # pointer is at the place already; each xdotool call ends with a round
    # trip to the X server, so the next one finds the pointer moved.
    def click(self, position, button=1):
        self.xdotool("mousemove", *position)
        self.xdotool("click", button)

    def drag(self, start, end, steps=12, press=True, release=True):
        """Press at start, move there in steps (past the drag threshold at
        once), release at the end; without press or release, a part of a
        longer drag."""
        if press:
            self.xdotool("mousemove", *start)
            self.xdotool("mousedown", 1)
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step // steps
            y = start[1] + (end[1] - start[1]) * step // steps
            self.xdotool("mousemove", x, y)
        if release:
            self.xdotool("mouseup", 1)

    def menu_item(self, menu_x, item):
        """Opens the menu bar's menu at menu_x (device pixels from the
        window's left) by a click and clicks its item."""
        x, y, _, height = self.geometry()
        bar = height - self.probe_height * self.scale
        before = self.visible()
        self.click((x + menu_x, y + bar // 2))
        menu = int(wait_for(lambda: sorted(self.visible() - before), "the menu")[0])
        left, top, width, popup_height = self.geometry_of(menu)
        index = FILE_MENU.index(item)
        self.click((left + width // 2, top + popup_height * (2 * index + 1) // (2 * len(FILE_MENU))))

    def geometry_of(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).split():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def end(self, ending, failures, label):
        """Ends the program by File/Quit on the menu bar ("quit") or by the
        window manager's close; exit 0 is expected. The exit code."""
        if ending == "quit":
            self.menu_item(12 * self.scale, "Quit")
        else:
            send_delete_window(self.window)
        code = self.wait_exit()
        failures.expect(code == 0, f"{label}: exit 0 after {ending} (got {code})")
        return code

    def wait_exit(self):
        try:
            return self.process.wait(WAIT_LIMIT_S)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()


def row_of(description, pid=PID):
    return next((row for row in description["rows"] if row["id"] == pid), None)


def position_of(description, pid=PID):
    return next((position for position in description["plan"].get("positions", []) if position["id"] == pid), None)


def centre(rect):
    return ((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)


def snapped(point, grid, offset):
    """The grid place a drop at the point (layer coordinates) lands on."""
    return [(value - start) - (value - start) % step + start for value, step, start in zip(point, grid, offset)]


def drag_ink(program, description, folder, point):
    """The pixels of ink on the screen (a colour channel below 160, where the
    plan is light grey) in the square of a dragged speaker's picture (its
    32-unit icon) below the pointer at the point (window units), per unit
    square; the screen there is kept as drag.png."""
    scale = program.scale
    origin = program.origin(description)
    left = origin[0] + (point[0] + DRAG_PICTURE_OFFSET[0]) * scale
    top = origin[1] + (point[1] + DRAG_PICTURE_OFFSET[1]) * scale
    picture = xshot(os.path.join(folder, "drag.png"), (left, top, 32 * scale, 32 * scale))
    ink = sum(min(picture.pixel(x, y)) < 160 for y in range(picture.height) for x in range(picture.width))
    return ink // (scale * scale)


def luminance(pixel):
    """The relative luminance of an sRGB pixel (WCAG)."""
    def linear(channel):
        value = channel / 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in pixel[:3])
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def text_contrast(picture, left, top, right, bottom):
    """The contrast of the darkest pixels of the area (a text's strokes)
    against its commonest pixel (the ground around the text), the darkest
    pixel's colour and the ground's."""
    counts = {}
    for y in range(top, bottom):
        for x in range(left, right):
            pixel = picture.pixel(x, y)
            if pixel is not None:
                counts[pixel] = counts.get(pixel, 0) + 1
    if not counts:
        return 0, None, None
    ground = max(counts, key=counts.get)
    ink = min(counts, key=luminance)
    lighter, darker = sorted((luminance(ground), luminance(ink)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05), ink, ground


def simulator_log(sim):
    return sim.command("log")


def venue_positions(env):
    base = os.path.join(env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control", "Venues")
    found = []
    for path in glob.glob(os.path.join(base, "*.venue")):
        try:
            with open(path) as file:
                venue = json.load(file)
        except (OSError, ValueError):
            continue
        found += [(path, position) for room in venue.get("rooms", []) for group in room.get("groups", [])
                  for position in group.get("positions", [])]
    return found


def compare(failures, screen, render, origin, scale, rect, what, condition):
    """The probe rectangle (window units) on the screen and in the render:
    the same pixels, and the condition holds in both."""
    left, top, right, bottom = (value * scale for value in rect)
    same = total = 0
    shown, drawn = [], []
    for y in range(top, bottom):
        for x in range(left, right):
            on_screen = screen.pixel(origin[0] + x, origin[1] + y)
            rendered = render.pixel(x, y)
            total += 1
            same += on_screen == rendered
            shown.append(on_screen)
            drawn.append(rendered)
    share = same / total if total else 0
    print(f"{what}: {share:.1%} of {total} pixels alike on the screen and in the render", flush=True)
    failures.expect(share >= 0.95, f"{what}: the screen and the render agree ({share:.1%} of {total} pixels alike)")
    failures.expect(condition(shown), f"{what}: seen on the screen")
    failures.expect(condition(drawn), f"{what}: seen in the render")


def run(args, folder, scale, ending, failures):
    # At scale 2 the simulator keeps its reset trigger.
    keeps_trigger = scale == 2
    sim = start_simulator(args, folder, ["--meter-level", str(METER_LEVEL_DB)] +
                          (["--keep-reset-trigger"] if keeps_trigger else []))
    program = Program(args, folder, scale)
    label = f"scale {scale}"
    try:
        if not failures.expect(program.window is not None, f"{label}: the window maps within {MAP_WAIT_S} s"):
            return
        program.listed([PID], f"{label}: {PID} listed")
        description = program.probe()
        goal = "within" if program.map_seconds < MAP_GOAL_S else "NOT within"
        print(f"{label}: window mapped after {program.map_seconds:.2f} s ({goal} the {MAP_GOAL_S} s goal), "
              f"{PID} listed", flush=True)

        # A click on the row selects the speaker; "Edit Speaker" opens its properties.
        row = row_of(description)
        program.click(program.on_screen(description, centre(row["rect"])))
        wait_for(lambda: 1.0 in sent_value(simulator_log(sim), "Speaker/select"),
                 f"{label}: select 1 at the simulator")
        program.edit_speaker(description, f"{label}: Edit Speaker enabled")
        shown = program.probe_until(lambda now: now["controls"], f"{label}: the speaker's properties open")
        description = shown
        failures.expect(row_of(shown)["selected"], f"{label}: the row shows the selection")
        # The inspector's controls all lie inside the window at its opening size.
        outside = [control for control in shown["controls"] if control["rect"][3] > shown["height"]]
        failures.expect(not outside, f"{label}: every control inside the window's {shown['height']} units "
                        f"({[(control['name'], control['rect']) for control in outside]})")

        # A drag from the row onto the plan: the grid cell three steps right
        # of the layer's grid origin and two down.
        plan = description["plan"]
        layer, grid, offset = plan["layer"], plan["grid"], plan["offset"]
        aim = [offset[0] + 3 * grid[0] + grid[0] // 2, offset[1] + 2 * grid[1] + grid[1] // 2]
        cell = snapped(aim, grid, offset)
        # On the way, one cell short of the aim and then at it, the speaker's
        # picture shows on the screen below the pointer, and follows it.
        before = (layer[0] + aim[0] - grid[0], layer[1] + aim[1])
        end = (layer[0] + aim[0], layer[1] + aim[1])
        program.drag(program.on_screen(description, centre(row["rect"])), program.on_screen(description, before),
                     release=False)
        wait_for(lambda: drag_ink(program, description, folder, before) >= DRAG_INK,
                 f"{label}: the speaker's picture under the pointer while it is dragged")
        xshot(os.path.join(folder, "dragging.png"))
        program.drag(program.on_screen(description, before), program.on_screen(description, end), press=False,
                     release=False)
        wait_for(lambda: drag_ink(program, description, folder, end) >= DRAG_INK,
                 f"{label}: the speaker's picture follows the pointer")
        left = drag_ink(program, description, folder, before)
        failures.expect(left < DRAG_INK, f"{label}: the picture left its earlier place ({left} pixels of ink there)")
        program.xdotool("mouseup", 1)
        dropped = time.monotonic()
        placed = wait_for(lambda: position_of(program.probe()), f"{label}: the speaker placed on the plan")
        failures.expect(placed["location"] == cell,
                        f"{label}: the speaker lies in the grid cell of the drop ({placed['location']}, not {cell})")
        print(f"{label}: dropped at {aim} in the plan's layer, placed at {placed['location']}", flush=True)

        # The new position gives the speaker its settings (a factory reset and
        # the position's values, the volume among them) once it is placed;
        # the slider is dragged after they reached the speaker.
        wait_for(lambda: sent_value(simulator_log(sim), "Speaker/line/ch1/volume"),
                 f"{label}: the placed speaker's settings at the simulator", limit=SETTINGS_WAIT_S)
        print(f"{label}: the placed speaker's settings reached the simulator "
              f"{time.monotonic() - dropped:.2f} s after the drop"
              f"{' (it keeps its reset trigger)' if keeps_trigger else ''}", flush=True)

        # The volume slider, where the inspector has one.
        description = program.probe()
        slider = next((control for control in description["controls"]
                       if control["name"] == "Volume" and control["kind"] == "slider"), None)
        if slider is None:
            print(f"{label}: no volume slider in the window: its step is left out", flush=True)
        else:
            before = sent_value(simulator_log(sim), "Speaker/line/ch1/volume")
            rect = slider["rect"]
            start = centre(rect)
            horizontal = rect[2] - rect[0] >= rect[3] - rect[1]
            end = (rect[0] + (rect[2] - rect[0]) // 4, start[1]) if horizontal else \
                (start[0], rect[1] + (rect[3] - rect[1]) * 3 // 4)
            program.drag(program.on_screen(description, start), program.on_screen(description, end))
            sent = wait_for(lambda: sent_value(simulator_log(sim), "Speaker/line/ch1/volume")[len(before):],
                            f"{label}: a new volume at the simulator")
            failures.expect(sent[-1] < (before[-1] if before else 1.0),
                            f"{label}: the slider dragged down lowers the volume ({before[-1:]} -> {sent[-1]})")
            print(f"{label}: the slider dragged from {slider['text']!r} sent volume positions {sent} "
                  f"(0 dB is {normalized(0.0, VOLUME_RANGE):.3f})", flush=True)

            # Its value text, enabled, reads as body text on the screen.
            def measured():
                now = program.probe("value")
                shown = next((control for control in now["controls"]
                              if control["name"] == "Volume" and control["kind"] == "slider"), None)
                if not shown or not shown["text"]:
                    return None
                origin = program.origin(now)
                rect = shown["rect"]
                # The text's part, right of the trough's end.
                left, top = origin[0] + (rect[2] - SLIDER_TEXT_WIDTH + 8) * scale, origin[1] + rect[1] * scale
                width, height = (SLIDER_TEXT_WIDTH - 8) * scale, (rect[3] - rect[1]) * scale
                picture = xshot(os.path.join(folder, "value.png"), (left, top, width, height))
                found = text_contrast(picture, 0, 0, picture.width, picture.height)
                return (found, shown["text"]) if found[1] is not None and found[1] != found[2] else None

            (ratio, ink, ground), text = wait_for(measured, f"{label}: the volume's value text on the screen")
            failures.expect(ratio >= BODY_CONTRAST, f"{label}: the value text {text!r} at a contrast of "
                            f"{ratio:.2f}:1 (its ink {ink} on {ground}), at least {BODY_CONTRAST}:1")
            print(f"{label}: the value text {text!r} shows at a contrast of {ratio:.2f}:1 ({ink} on {ground})",
                  flush=True)

        # The meter lit by the streamed levels, in the program's render.
        def meter_lit():
            shown = program.probe("meter")
            if not shown["meters"]:
                return None
            render = Picture(shown["render"])
            left, top, right, bottom = (value * scale for value in shown["meters"][0]["meter"])
            return any(lit(render.pixel(x, y)) for y in range(top, bottom, scale) for x in range(left, right, scale))

        wait_for(meter_lit, f"{label}: the meter lit", limit=METER_WAIT_S)

        # The dropped speaker stays selected through the reset that gave it
        # its settings, in the program and at the simulator.
        failures.expect(row_of(program.probe())["selected"], f"{label}: the dropped speaker's row stays selected")
        selects = sent_value(simulator_log(sim), "Speaker/select")
        failures.expect(selects[-1:] == [1.0], f"{label}: the simulator's last select is 1 ({selects})")

        # The pictures: the row highlighted, the speaker in its cell, the meter lit.
        description = program.probe("pictures")
        screen_path = os.path.join(folder, "screen.png")
        subprocess.run(["/usr/bin/python3", "-B", os.path.join(HERE, "xshot.py"), screen_path],
                       env=dict(os.environ, GDK_SCALE="1"), check=True, timeout=WAIT_LIMIT_S)
        screen, render = Picture(screen_path), Picture(description["render"])
        origin = program.origin(description)
        row = row_of(description)
        highlight = [row["rect"][2] - 24, row["rect"][1] + 2, row["rect"][2] - 4, row["rect"][3] - 3]
        compare(failures, screen, render, origin, scale, highlight, f"{label}: the selected row",
                lambda pixels: all(pixel == LIST_SELECTION for pixel in pixels))
        speaker = position_of(description)
        compare(failures, screen, render, origin, scale, speaker["rect"], f"{label}: the speaker in its cell",
                lambda pixels: sum(sum(pixel) < 384 for pixel in pixels) > 30 * scale * scale)
        meter = description["meters"][0]["meter"]
        failures.expect(any(lit(screen.pixel(origin[0] + x, origin[1] + y))
                            for x in range(meter[0] * scale, meter[2] * scale)
                            for y in range(meter[1] * scale, meter[3] * scale)), f"{label}: the meter lit on the screen")

        # The speaker list's window closed and opened again by real clicks on
        # the room row's "Speakers" switch: the list's panel goes (the room
        # row and the plan take its place) and comes back, with the row
        # still highlighted, in the program's render and on the screen.
        switch = next((control for control in description["roomRow"]
                       if control["name"] == "Speakers" and control["kind"] == "check"), None)
        if failures.expect(switch is not None, f"{label}: the room row's Speakers switch"):
            shown_list = description["panels"]["list"]
            for hide in (True, False):
                # The switch moves with the room row.
                switch = next(control for control in description["roomRow"] if control["name"] == "Speakers")
                program.click(program.on_screen(description, centre(switch["rect"])))
                state = "hidden" if hide else "shown"
                description = program.probe_until(lambda now: (now["panels"]["list"] == [0, 0, 0, 0]) == hide,
                                                  f"{label}: the speaker list {state} by a click", f"list-{state}")
                failures.expect(description["panels"]["plan"][0] == (0 if hide else shown_list[2]),
                                f"{label}: the plan's left edge with the list {state} "
                                f"({description['panels']['plan']})")
                points = [(x, y) for y in range(highlight[1] * scale, highlight[3] * scale)
                          for x in range(highlight[0] * scale, highlight[2] * scale)]

                def highlighted(picture, at):
                    return all(picture.pixel(at[0] + x, at[1] + y) == LIST_SELECTION for x, y in points)

                seen = "gone from" if hide else "back in"
                failures.expect(highlighted(Picture(description["render"]), (0, 0)) != hide,
                                f"{label}: the selected row {seen} the render with the list {state}")
                origin = program.origin(description)

                def on_screen():
                    subprocess.run(["/usr/bin/python3", "-B", os.path.join(HERE, "xshot.py"), screen_path],
                                   env=dict(os.environ, GDK_SCALE="1"), check=True, timeout=WAIT_LIMIT_S)
                    return highlighted(Picture(screen_path), origin) != hide

                wait_for(on_screen, f"{label}: the selected row {seen} the screen with the list {state}")
                print(f"{label}: the speaker list {state} by a click on the Speakers switch", flush=True)

        # The room row's Close is an action, a button: a click closes the
        # speaker's properties and shows no state that stays.
        description = program.probe("close")
        close = next((control for control in description["roomRow"] if control["name"] == "Close"), None)
        failures.expect(close is not None and close["kind"] == "button",
                        f"{label}: the room row's Close is a button, no check box ({close})")
        failures.expect(description["panels"]["inspector"] != [0, 0, 0, 0],
                        f"{label}: the speaker's properties open before Close")
        if close is not None:
            program.click(program.on_screen(description, centre(close["rect"])))
            description = program.probe_until(lambda now: now["panels"]["inspector"] == [0, 0, 0, 0],
                                              f"{label}: the speaker's properties closed by the room row's Close",
                                              "closed")
            after = next(control for control in description["roomRow"] if control["name"] == "Close")
            failures.expect(after["kind"] == "button", f"{label}: Close stays a button after the click ({after})")
            print(f"{label}: the room row's Close ({close['kind']}) closed the speaker's properties", flush=True)

        # File/Save by clicks on the menu bar, then by keys: each writes the
        # venue file again (it is removed before), holding the speaker there.
        for how in ("clicks", "keys"):
            for path, _ in venue_positions(program.env):
                os.remove(path)
            if how == "clicks":
                program.menu_item(12 * scale, "Save")
            else:
                program.xdotool("windowfocus", "--sync", program.window)
                program.xdotool("key", "F10", "Down", "Down", "Return")
            saved = wait_for(lambda: venue_positions(program.env), f"{label}: the venue file saved by {how}")
            locations = [[position.get("locationX"), position.get("locationY")] for _, position in saved
                         if position.get("speakerID") == PID]
            failures.expect(locations == [cell], f"{label}: the venue file saved by {how} holds {PID} at {cell} "
                            f"({locations})")

        # The end: File/Quit by clicks, or the window manager's close.
        code = program.end(ending, failures, label)
        log = wait_for(lambda: (lambda lines: lines if "Unsubscribe" in lines else None)(simulator_log(sim)),
                       f"{label}: Unsubscribe at the simulator")
        failures.expect("Unsubscribe" in log, f"{label}: Unsubscribe at the simulator after {ending}")
        print(f"{label}: ended by {ending} with exit {code}", flush=True)
    except (TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired, RuntimeError) as error:
        failures.expect(False, str(error))
    finally:
        program.stop()
        sim.stop()
        expect_no_warnings(failures, label, [os.path.join(folder, "program.log")])


def script_main(name, doc, run, runs, folder_of=lambda entry: f"scale{entry[0]}"):
    """The command line every desktop script shares: its options, a fresh
    folder (or the kept one), run (args, folder, *entry, failures) once per
    entry of runs (the scale first, each in its folder, by default
    "scale<N>"), and the verdict as the exit code."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--simspeaker", required=True)
    parser.add_argument("--xdotool", required=True)
    parser.add_argument("--client-timeout", type=int,
                        help="ms a simulated speaker waits for a silent program (the sanitizers' builds can "
                             "hold its main thread up past the speaker's own limit)")
    parser.add_argument("--keep", help="a folder (made fresh) that keeps the runs' files and pictures")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under xvfb-run")
        return 1
    folder = args.keep or tempfile.mkdtemp(prefix=name.replace("_", "-") + "-")
    os.makedirs(folder, exist_ok=True)
    failures = Failures()
    try:
        for entry in runs:
            run(args, os.path.join(folder, folder_of(entry)), *entry, failures)
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    print(f"{name}:", "failed" if failures else "passed")
    return 1 if failures else 0


def expect_no_warnings(failures, label, log_paths, known=None):
    """No GLib, GDK or GTK warning in the program's logs; the end of each is
    printed when something failed. known (lines -> the indexes of lines to
    leave out) names faults of the system's libraries that a run provokes."""
    for log_path in log_paths:
        with open(log_path) as log:
            text = log.read()
        lines = text.splitlines()
        left_out = known(lines) if known else set()
        warnings = [line for index, line in enumerate(lines)
                    if ("-WARNING **" in line or "-CRITICAL **" in line) and index not in left_out]
        failures.expect(not warnings, f"{label}: no GLib, GDK or GTK warnings ({warnings[:3]})")
        if failures:
            print(text[-3000:])


if __name__ == "__main__":
    sys.exit(script_main("program_endtoend", __doc__, run, ((1, "quit"), (2, "close"))))
