"""The program's window states through its settings file: the main window,
moved and sized (here, by a helper: the test server runs no window manager),
is where and as large as it was after File/Quit and a new start; a panel left
hidden stays hidden over a start and a quit; a stored frame that lies off the
screen or is absurdly large comes back whole onto the screen.

On small screens of X servers of its own (1366 x 768 at scale 1, 2732 x 1536
at scale 2, GDK_SCALE), each start in a fresh home: the first window lies
whole on the screen, its menu bar included, and "Edit Speaker" at the foot
of the speaker list shows there; its least size stays 800 x 540 units below
the menu bar; a stored size larger than the screen is brought onto it.

    program_window_states.py --program zelt-control --simspeaker simspeaker --xdotool xdotool
"""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_window  # noqa: E402

TITLE = program_window.TITLE
LIMIT_S = 15
MOVED = {"left": 130, "top": 90, "width": 900, "height": 640}


def settings_file(home):
    """The settings file that holds the window states, or None."""
    for folder, _, names in os.walk(home):
        for name in names:
            path = os.path.join(folder, name)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    if "WindowStates" in f.read():
                        return path
            except OSError:
                pass
    return None


def stored(path, key):
    """The number stored under the key (an XML attribute of the settings), or None."""
    with open(path, encoding="utf-8") as f:
        found = re.search(r'\b' + re.escape(key) + r'="(-?\d+)"', f.read())
    return int(found.group(1)) if found else None


def store(path, values):
    """Replaces stored numbers, as another set-up (or a hand) would have left them."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for key, value in values.items():
        text, count = re.subn(r'\b' + re.escape(key) + r'="-?\d+"', f'{key}="{value}"', text)
        if count != 1:
            raise RuntimeError(f"{key} is not in the settings file once")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def geometry(xdotool, window):
    """Left, top, width and height of the window on the screen."""
    text = subprocess.run([xdotool, "getwindowgeometry", "--shell", str(window)], capture_output=True, text=True,
                          check=True, timeout=LIMIT_S).stdout
    values = dict(line.split("=", 1) for line in text.split() if "=" in line)
    return {"left": int(values["X"]), "top": int(values["Y"]), "width": int(values["WIDTH"]),
            "height": int(values["HEIGHT"])}


def screen_size(xdotool):
    width, height = subprocess.run([xdotool, "getdisplaygeometry"], capture_output=True, text=True, check=True,
                                   timeout=LIMIT_S).stdout.split()
    return int(width), int(height)


def run(args, env, log_path, act):
    """Starts the program, hands its window to act, quits by File/Quit's
    keys; act's result and the failures."""
    with open(log_path, "w") as log:
        program = subprocess.Popen([args.program], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            found = subprocess.run([args.xdotool, "search", "--sync", "--onlyvisible", "--name", TITLE],
                                   capture_output=True, text=True, timeout=LIMIT_S)
            windows = found.stdout.split()
            if not windows:
                return None, [f"no window named {TITLE!r}"]
            window = int(windows[0])
            result = act(window)
            program_window.quit_by_keys(args.xdotool, window)
            code = program.wait(LIMIT_S)
            return result, ([] if code == 0 else [f"exit {code}, not 0"])
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()


def check(args, env, home, folder):
    failures = []

    def expect(condition, text):
        if not condition:
            failures.append(text)

    def move_and_size(window):
        subprocess.run([args.xdotool, "windowmove", "--sync", str(window), str(MOVED["left"]), str(MOVED["top"])],
                       check=True, timeout=LIMIT_S)
        subprocess.run([args.xdotool, "windowsize", "--sync", str(window), str(MOVED["width"]),
                        str(MOVED["height"])], check=True, timeout=LIMIT_S)
        return geometry(args.xdotool, window)

    moved, errors = run(args, env, os.path.join(folder, "run1.log"), move_and_size)
    failures += ["first run: " + e for e in errors]
    path = settings_file(home)
    if not path:
        return failures + ["no settings file holds the window states after the first run"]
    for key, value in MOVED.items():
        expect(stored(path, f"MainWindow.{key}") == value,
               f"stored MainWindow.{key} is {stored(path, f'MainWindow.{key}')}, not {value} (window {moved})")

    if failures:
        return failures

    # A panel the user left hidden, as the file keeps it.
    store(path, {"NetworkBrowser": 0})
    shown, errors = run(args, env, os.path.join(folder, "run2.log"), lambda w: geometry(args.xdotool, w))
    failures += ["second run: " + e for e in errors]
    expect(shown == MOVED, f"the second start shows the window at {shown}, not {MOVED}")
    expect(stored(path, "NetworkBrowser") == 0, "the hidden list panel is shown again after a start and a quit")
    expect(stored(path, "Inspector") is not None, "the panels are kept beside the frame")

    # Another set-up's frame: far off the screen and larger than any monitor.
    store(path, {"MainWindow.left": -50000, "MainWindow.top": 99999, "MainWindow.width": 400000,
                 "MainWindow.height": 3})
    width, height = screen_size(args.xdotool)
    clamped, errors = run(args, env, os.path.join(folder, "run3.log"), lambda w: geometry(args.xdotool, w))
    failures += ["third run: " + e for e in errors]
    if clamped:
        expect(0 <= clamped["left"] and clamped["left"] + clamped["width"] <= width and 0 <= clamped["top"] and
               clamped["top"] + clamped["height"] <= height, f"the window at {clamped} is not whole on the "
               f"{width} x {height} screen")
    return failures


# The small screens (device pixels) and the scale the program runs at there.
SMALL_SCREENS = [((1366, 768), 1), ((2732, 1536), 2)]
# The least size of the views, in units, below the menu bar.
LEAST = (800, 540)


@contextlib.contextmanager
def own_display(size):
    """An X server of its own with a screen of the size: DISPLAY names it
    while the block runs."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
                               "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    before = os.environ.get("DISPLAY")
    try:
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        if not number:
            raise RuntimeError(f"no X server with a {size[0]} x {size[1]} screen")
        os.environ["DISPLAY"] = ":" + number
        yield
    finally:
        if before is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = before
        server.terminate()
        server.wait()


def check_small_screen(args, folder, size, scale, failures):
    """The first window whole on a small screen with Edit Speaker shown; the
    least size kept; a stored size larger than the screen brought inside."""
    from program_endtoend import Failures, row_of, start_simulator, wait_for, xshot  # noqa: E402
    from program_sizes import Sizes  # noqa: E402

    label = f"{size[0]} x {size[1]} at scale {scale}"
    found = Failures()

    def whole(program, what):
        x, y, width, height = program.geometry()
        found.expect(x >= 0 and y >= 0 and x + width <= size[0] and y + height <= size[1],
                     f"{label}: {what}: the window {(x, y, width, height)} lies whole on the screen")
        return x, y, width, height

    with own_display(size):
        sim = start_simulator(args, folder, ["--quiet"])
        home = {}
        try:
            for start in ("first", "stored"):
                program = Sizes(args, os.path.join(folder, start), scale, home)
                try:
                    if not found.expect(program.window is not None, f"{label}: {start} start: the window maps"):
                        break
                    description = program.listed(["SIM-0001"], f"{label}: SIM-0001 listed")
                    home = {key: program.env[key] for key in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                              "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR")}
                    frame = whole(program, f"{start} start")
                    units = (frame[2] // scale, frame[3] // scale)
                    print(f"{label}: {start} start: the window is {units[0]} x {units[1]} units, its views "
                          f"{description['width']} x {description['height']}", flush=True)
                    least = program.least_size()
                    found.expect(least[0] == LEAST[0] and LEAST[1] < least[1] <= 600,
                                 f"{label}: the least window {least} is {LEAST} units and the menu bar")
                    edit = next(control for control in description["listControls"]
                                if control["name"] == "Edit Speaker")
                    rect = edit["rect"]
                    found.expect(rect[3] <= description["height"], f"{label}: Edit Speaker {rect} inside the "
                                 f"views' {description['height']} units")
                    corner = program.on_screen(description, (rect[2] - 1, rect[3] - 1))
                    found.expect(corner[0] < size[0] and corner[1] < size[1],
                                 f"{label}: {start} start: Edit Speaker {rect} on the screen (its corner at {corner})")
                    row = row_of(description, "SIM-0001")
                    program.click(program.on_screen(description, ((row["rect"][0] + row["rect"][2]) // 2,
                                                                  (row["rect"][1] + row["rect"][3]) // 2)))

                    def shown():
                        now = program.probe("edit")
                        control = next(c for c in now["listControls"] if c["name"] == "Edit Speaker")
                        try:
                            # The window's part on the screen (the shot fails where it reaches past it).
                            picture = program.shot(os.path.join(folder, f"{start}.png"))
                        except subprocess.CalledProcessError:
                            return False
                        return control["enabled"] and program.shown_share(picture, now, control["rect"]) >= 0.05

                    try:
                        wait_for(shown, f"{label}: {start} start: Edit Speaker shown on the screen")
                    except TimeoutError as error:
                        found.expect(False, str(error))
                    program.end("quit", found, f"{label}: {start} start")
                finally:
                    program.stop()
                if start == "first":
                    path = settings_file(home["HOME"])
                    if not found.expect(path is not None, f"{label}: the window states stored"):
                        break
                    # Another set-up's size, larger than this screen, at a place on it.
                    store(path, {"MainWindow.left": 20, "MainWindow.top": 10, "MainWindow.width": size[0],
                                 "MainWindow.height": size[1] * 2})
        finally:
            sim.stop()
    failures += found


def main():
    args = program_window.parse_arguments()
    if not args:
        return 1
    folder = tempfile.mkdtemp(prefix="program-window-states-")
    failures = []
    try:
        home = os.path.join(folder, "home")
        failures = program_window.beside_simspeaker(args.simspeaker, folder, lambda env: check(args, env, home, folder))
        args.client_timeout = None
        for size, scale in SMALL_SCREENS:
            check_small_screen(args, os.path.join(folder, f"screen{size[0]}"), size, scale, failures)
        for failure in failures:
            print("FAILED:", failure)
        if failures:
            for name in ("run1.log", "run2.log", "run3.log"):
                log = os.path.join(folder, name)
                if os.path.exists(log):
                    with open(log) as f:
                        print(f"--- {name}\n" + f.read()[-1500:])
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("program_window_states:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
