"""The program on an X display: with a simulated speaker running, its main
window maps within 5 s; File/Quit by its shortcut (real keys) and the window
manager's close (WM_DELETE_WINDOW, sent here: the test server runs no window
manager) each end it with exit 0.

    program_window.py --program zelt-control --simspeaker simspeaker --xdotool xdotool
"""

import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

TITLE = "Zelt Control"
MAP_LIMIT_S = 5
EXIT_LIMIT_S = 15


def send_delete_window(window):
    """A WM_DELETE_WINDOW request to the window, as a window manager sends it."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the display")
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = window
    event.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def quit_by_keys(xdotool, window):
    subprocess.run([xdotool, "windowfocus", "--sync", str(window)], check=True, timeout=EXIT_LIMIT_S)
    subprocess.run([xdotool, "key", "ctrl+q"], check=True, timeout=EXIT_LIMIT_S)


def run_once(args, env, ending, log_path):
    """Opens the program, waits for its window, ends it the way given; the failures."""
    failures = []
    with open(log_path, "w") as log:
        program = subprocess.Popen([args.program], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            try:
                found = subprocess.run([args.xdotool, "search", "--sync", "--name", TITLE], capture_output=True,
                                       text=True, timeout=MAP_LIMIT_S)
                windows = found.stdout.split()
            except subprocess.TimeoutExpired:
                windows = []
            if not windows:
                return [f"{ending}: no window named {TITLE!r} within {MAP_LIMIT_S} s"]
            window = int(windows[0])
            if ending == "quit":
                quit_by_keys(args.xdotool, window)
            else:
                send_delete_window(window)
            try:
                code = program.wait(EXIT_LIMIT_S)
                if code != 0:
                    failures.append(f"{ending}: exit {code}, not 0")
            except subprocess.TimeoutExpired:
                failures.append(f"{ending}: still running {EXIT_LIMIT_S} s after the request")
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
    return failures


def beside_simspeaker(simspeaker, folder, body):
    """Runs body(env) with a simulated speaker "SIM-0001" (the simspeaker
    program) running and an environment whose home and XDG folders lie in the
    folder; its result."""
    home = os.path.join(folder, "home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DOCUMENTS_DIR=os.path.join(home, "Documents"))
    os.makedirs(env["XDG_DOCUMENTS_DIR"])
    with open(os.path.join(folder, "simspeaker.log"), "w") as simlog:
        sim = subprocess.Popen([simspeaker, "--pid", "SIM-0001"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=simlog)
        try:
            ready = sim.stdout.readline().decode("utf-8", "replace")
            if not ready.startswith("ready"):
                raise RuntimeError(f"simspeaker did not start: {ready!r}")
            return body(env)
        finally:
            try:
                sim.stdin.write(b"quit\n")
                sim.stdin.close()
            except BrokenPipeError:
                pass
            try:
                sim.wait(10)
            except subprocess.TimeoutExpired:
                sim.kill()
                sim.wait()


def parse_arguments():
    """The options of the program checks; None without a display."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--simspeaker", required=True)
    parser.add_argument("--xdotool", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("no DISPLAY: run under xvfb-run")
        return None
    return args


def main():
    args = parse_arguments()
    if not args:
        return 1
    folder = tempfile.mkdtemp(prefix="program-window-")
    failures = []
    try:
        def both_endings(env):
            found = []
            for ending in ("quit", "close"):
                found += run_once(args, env, ending, os.path.join(folder, f"program-{ending}.log"))
            return found

        failures = beside_simspeaker(args.simspeaker, folder, both_endings)
        for failure in failures:
            print("FAILED:", failure)
            with open(os.path.join(folder, "program-" + failure.split(":")[0] + ".log")) as log:
                print(log.read()[-2000:])
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("program_window:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
