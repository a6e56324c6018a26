"""The demo of Zelt Control against a simulated speaker, in two runs, each
program start with its documents and settings in a fresh run folder:

Run 1: the speaker "SIM-0001" is found, a venue "Demo" is made and opened,
the speaker is placed on the plan, its volume and one EQ band changed, its
meters stream at the level the simulator is given, the venue is saved and
the main views are written as PNG files; then the speaker joins the locked
Wi-Fi network it reports (its password reaches the speaker, known there by
its length and SHA-256 only) and gets the firmware package the demo puts in
the DFU folder (its three files stored, the image checked, the update
started and a power cycle asked for); the program quits.
Run 2, against a restarted simulator (fresh defaults): "Demo" is listed,
opened, and the speaker is bound to its position again.

Run it inside a private network namespace (../shared/tools/netns-run): the
program and the simulator find each other by discovery.

    demo.py --program zelt-control --simspeaker simspeaker [--folder DIR] [--check]

With --check every step is checked (the simulator's log, the venue file, the
pictures, the Wi-Fi join and the firmware update at the simulator, no
password in any log or document) and the exit code tells whether all held.
The pictures' folder is made by the program.
"""

import argparse
import glob
import hashlib
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngprobe  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PID = "SIM-0001"
METER_LEVEL_DB = -12.0
# The main meter shows 0 dB at its +6 dB mark; its marks from the top.
MAIN_METER_MARKS = [6, 0, -6, -12, -24, -36, -60]
VOLUME_DB, VOLUME_RANGE = -6.0, (-80.0, 10.0)
GAIN_DB, GAIN_RANGE = 4.5, (-15.0, 15.0)
GRID = 40
RUN_LIMIT_S = 60
# The networks the speaker reports, and the one the scenario joins.
WIFI_SCAN = "DemoNet*70*locked|Guest*40"
WIFI_NETWORK, WIFI_PASSWORD = "DemoNet", "demo pass phrase"
FIRMWARE_PACKAGE = "demo-fw-1.0"
FIRMWARE_IMAGE = bytes((index * 131) % 256 for index in range(65536))
SUBSCRIBE_WAIT_S = 10
UNSUBSCRIBE_WAIT_S = 10


def normalized(value, limits):
    return (value - limits[0]) / (limits[1] - limits[0])


class Simulator:
    """simspeaker with its control lines on a pipe."""

    def __init__(self, path, extra, log_path):
        self.log = open(log_path, "w")
        self.process = subprocess.Popen([path, "--pid", PID] + extra, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.log)
        self.pending = b""
        line = self._line(10)
        if not line.startswith("ready"):
            raise RuntimeError(f"simspeaker did not start: {line!r}")

    def _line(self, timeout):
        """One line of the answer; the pipe is read by hand, so that a wait
        never misses lines that an earlier read took along."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not ready:
                raise RuntimeError("simspeaker does not answer")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("simspeaker ended")
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode("utf-8", "replace")

    def command(self, line):
        """The answer's lines, up to the closing "." (or the one "ok" line)."""
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        lines = []
        while True:
            answer = self._line(10)
            if answer in (".", "ok") or answer.startswith("error"):
                return lines
            lines.append(answer)

    def stop(self):
        try:
            self.command("quit")
        except (RuntimeError, BrokenPipeError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


class Checks:
    def __init__(self, enabled):
        self.enabled = enabled
        self.failed = []
        self.passed = 0

    def expect(self, condition, what):
        if not self.enabled:
            return
        if condition:
            self.passed += 1
        else:
            self.failed.append(what)
            print(f"FAILED: {what}", flush=True)


def environment(folder):
    env = dict(os.environ)
    home = os.path.join(folder, "home")
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_DOCUMENTS_DIR": os.path.join(home, "Documents"),
        "ZC_SERVICE_TRACE": "1",
    })
    os.makedirs(env["XDG_DOCUMENTS_DIR"], exist_ok=True)
    return env


def run_program(program, scenario, output, env, log_path, during=None):
    """The program's run; during (when given) acts meanwhile."""
    started = time.monotonic()
    with open(log_path, "w") as log:
        process = subprocess.Popen([program, "--scenario", scenario, "--output", output], env=env, stdout=log,
                                   stderr=subprocess.STDOUT)
        try:
            if during:
                during()
            code = process.wait(RUN_LIMIT_S)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    with open(log_path) as log:
        text = log.read()
    return code, text, time.monotonic() - started


def step_time(text, line):
    prefix = f"scenario: line {line} done after "
    for entry in text.splitlines():
        if entry.startswith(prefix):
            return int(entry[len(prefix):].split()[0])
    return None


def idle_time(text):
    for entry in text.splitlines():
        if entry.startswith("scenario: idle "):
            return int(entry.split()[2])
    return None


def scenario_line(path, startswith):
    with open(path) as file:
        for number, line in enumerate(file, 1):
            if line.startswith(startswith):
                return number
    return None


def sent_value(log, path):
    """The positions the simulator received for the path, in order."""
    values = []
    for line in log:
        words = line.split()
        if len(words) >= 3 and words[0] == "PV" and words[1] == path:
            values.append(float(words[2]))
    return values


def near(values, wanted, tolerance=0.002):
    return any(abs(value - wanted) <= tolerance for value in values)


def dark(pixel, limit=128):
    return sum(pixel) / 3 < limit


def lit(pixel):
    """The meter's green to yellow bar, not its grey ticks or white ground."""
    r, g, b = pixel
    return g > 150 and b < 100


def check_plan(checks, picture, location, what):
    """The item drawn in its grid cell, the cell beside it empty."""
    x, y = location
    inked = sum(dark(picture.pixel(px, py)) for px in range(x, x + GRID) for py in range(y, y + GRID))
    checks.expect(inked > 30, f"{what}: the speaker drawn in its cell at {location} ({inked} dark pixels)")
    beside = sum(dark(picture.pixel(px, py)) for px in range(x + 4 * GRID, x + 5 * GRID)
                 for py in range(y, y + GRID))
    checks.expect(beside == 0, f"{what}: the cells beside it empty ({beside} dark pixels)")


def check_meter(checks, meter, scale):
    # Tick rows of the scale: grey marks at its right edge.
    ticks = []
    for y in range(scale.height):
        if all(not dark(scale.pixel(x, y), 250) for x in range(scale.width - 10, scale.width - 2)):
            continue
        if not ticks or y > ticks[-1] + 2:
            ticks.append(y)
    checks.expect(len(ticks) == len(MAIN_METER_MARKS), f"the meter scale has its {len(MAIN_METER_MARKS)} marks "
                  f"(found rows {ticks})")
    column = [y for y in range(meter.height) if any(lit(meter.pixel(x, y)) for x in range(2, 20))]
    checks.expect(bool(column), "the meter is lit")
    if not column or len(ticks) != len(MAIN_METER_MARKS):
        return
    mark = MAIN_METER_MARKS.index(int(METER_LEVEL_DB + 6))
    top = min(column)
    checks.expect(abs(top - ticks[mark]) <= 4, f"the meter is lit up to the {METER_LEVEL_DB:+.0f} dB level "
                  f"(top row {top}, its mark at row {ticks[mark]})")
    checks.expect(max(column) >= meter.height - 10, "the meter is lit from the bottom")


def no_password(checks, folder, env):
    """The Wi-Fi password in no file of the run (logs, documents, settings);
    no password of any kind in the documents and settings."""
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            if path.endswith(".png"):
                continue
            with open(path, "rb") as file:
                text = file.read()
            checks.expect(WIFI_PASSWORD.encode() not in text, f"the password is not in {os.path.relpath(path, folder)}")
            if path.startswith(env["HOME"] + os.sep):
                checks.expect(b"password" not in text.lower(), f"no password in {os.path.relpath(path, folder)}")


def make_firmware_package(env, package=FIRMWARE_PACKAGE, image=FIRMWARE_IMAGE):
    """A package in the DFU folder: the script, the checksum file as md5sum
    writes it and the image; without an image, the package's folder alone."""
    upgrade = os.path.join(env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control", "DFU", package, "upgrade")
    os.makedirs(upgrade)
    if image is None:
        return
    with open(os.path.join(upgrade, "upgrade.bin"), "wb") as file:
        file.write(image)
    with open(os.path.join(upgrade, "fw-local-upgrade.md5"), "w") as file:
        file.write(f"{hashlib.md5(image).hexdigest()}  upgrade.bin\n")
    with open(os.path.join(upgrade, "fw-local-upgrade.sh"), "w") as file:
        file.write("#!/bin/sh\nexit 0\n")


def report_networks(sim):
    """Once the program has subscribed, the speaker reports the networks it sees."""
    deadline = time.monotonic() + SUBSCRIBE_WAIT_S
    while not any(line.startswith("Subscribe") for line in sim.command("log")):
        if time.monotonic() > deadline:
            raise RuntimeError("the program did not subscribe to the speaker")
        time.sleep(0.05)
    sim.command(f"pl Speaker/wifi_networks 0 {WIFI_SCAN}")


def play(args, folder, env, run, simulator_options, setup=(), during=None):
    """One program run against a fresh simulator (given the control lines
    of setup first); its exit code, output, seconds, the simulator's log and
    its Wi-Fi joins, each log kept in the run folder."""
    sim = Simulator(args.simspeaker, simulator_options, os.path.join(folder, f"simspeaker-{run}.log"))
    scenario = os.path.join(HERE, f"demo-run{run}.scenario")
    joins = []
    try:
        for line in setup:
            sim.command(line)
        code, text, seconds = run_program(args.program, scenario, os.path.join(folder, "pictures"), env,
                                          os.path.join(folder, f"run{run}.log"),
                                          (lambda: during(sim)) if during else None)
        # The program's last messages may still wait in the simulator's socket
        # when it exits: its network thread reads them when it next wakes,
        # which under load can take a while, so ask until "Unsubscribe" is
        # there or the wait is over.
        deadline = time.monotonic() + UNSUBSCRIBE_WAIT_S
        log = sim.command("log")
        while "Unsubscribe" not in log and time.monotonic() < deadline:
            time.sleep(0.05)
            log = sim.command("log")
        joins = sim.command("wifi")
    finally:
        sim.stop()
    with open(os.path.join(folder, f"simspeaker-{run}-control.log"), "w") as file:
        file.write("\n".join(log) + "\n")
    return code, text, seconds, log, scenario, joins


def first_run(args, folder, env, checks):
    make_firmware_package(env)
    code, text, seconds, log, scenario, joins = play(args, folder, env, 1, ["--meter-level", str(METER_LEVEL_DB)],
                                                     ["firmware powercycle"], report_networks)
    output = os.path.join(folder, "pictures")
    listed = step_time(text, scenario_line(scenario, "find "))
    print(f"run 1: exit {code} in {seconds:.1f} s; idle {idle_time(text)} ms after start; "
          f"SIM-0001 listed {listed} ms after the first pass", flush=True)
    checks.expect(code == 0, f"run 1 exits with 0 (got {code})")
    checks.expect(listed is not None and listed < 5000, "SIM-0001 listed within 5 s")
    checks.expect(any(line.startswith("Subscribe") for line in log), "the speaker got a Subscribe")
    checks.expect("KA" in log, "a keep-alive reached the speaker after 1500 ms without traffic")
    checks.expect(near(sent_value(log, "Speaker/line/ch1/volume"), normalized(VOLUME_DB, VOLUME_RANGE)),
                  "the volume of -6 dB reached the speaker")
    checks.expect(near(sent_value(log, "Speaker/line/ch1/eq/gain1"), normalized(GAIN_DB, GAIN_RANGE)),
                  "the EQ band's gain of +4.5 dB reached the speaker")
    checks.expect("Unsubscribe" in log, "the program unsubscribed when it quit")
    digest = hashlib.sha256(WIFI_PASSWORD.encode()).hexdigest()
    checks.expect(joins == [f"join '{WIFI_NETWORK}' length {len(WIFI_PASSWORD)} sha256 {digest}"],
                  f"the speaker was told to join {WIFI_NETWORK} with the password ({joins})")
    stored = [line.split()[1] for line in log if line.startswith("stored ")]
    checks.expect(stored == ["fw-local-upgrade.sh", "fw-local-upgrade.md5", "DFU/upgrade.bin"],
                  f"the firmware package's three files stored in order ({stored})")
    checks.expect(f"stored DFU/upgrade.bin {len(FIRMWARE_IMAGE)} bytes md5 {hashlib.md5(FIRMWARE_IMAGE).hexdigest()}"
                  in log, "the firmware image arrived whole")
    checks.expect("firmware md5 ok" in log and "firmware start power cycle" in log,
                  "the speaker checked the image and started the update")
    trace = [line[len("trace: "):] for line in text.splitlines() if line.startswith("trace: ")]
    stop = trace[trace.index("GUI::shutdown"):] if "GUI::shutdown" in trace else []
    checks.expect("text:2" in stop, f"the frameworks were stopped after the GUI ({stop})")
    return seconds, output


def last_sent(log, path):
    values = sent_value(log, path)
    return values[-1] if values else None


def check_documents(checks, env, run=1):
    """The venue file and its summary as the run left them; after run 2 the
    file saved at its quit still holds what run 1 stored."""
    base = os.path.join(env["XDG_DOCUMENTS_DIR"], "Kestrova", "Zelt Control")
    venues = glob.glob(os.path.join(base, "Venues", "Demo_*.venue"))
    checks.expect(len(venues) == 1, f"run {run}: one venue file named Demo ({venues})")
    location = (GRID, 0)
    if len(venues) != 1:
        return location, base
    with open(venues[0]) as file:
        venue = json.load(file)
    checks.expect(venue.get("venueName") == "Demo", "the venue is named Demo")
    rooms = venue.get("rooms", [])
    checks.expect(len(rooms) == 1, "the venue has one room")
    positions = [position for room in rooms for group in room.get("groups", [])
                 for position in group.get("positions", [])]
    checks.expect(len(positions) == 1 and positions[0].get("speakerID") == PID, f"one position, of {PID}")
    if positions:
        position = positions[0]
        location = (position.get("locationX"), position.get("locationY"))
        checks.expect(location == (GRID, 0), f"the position lies in the grid cell of the drop ({location})")
        channel = position.get("speaker", {}).get("line", {}).get("ch1", {})
        checks.expect(channel.get("volume") == VOLUME_DB,
                      f"run {run}: the stored volume is -6 dB ({channel.get('volume')})")
        gain = channel.get("eq", {}).get("gain1")
        checks.expect(gain == GAIN_DB, f"run {run}: the stored EQ gain is +4.5 dB ({gain})")
    summaries = glob.glob(os.path.join(base, "Cache", "Demo_*.cache"))
    checks.expect(len(summaries) == 1, "one summary file")
    if summaries:
        with open(summaries[0]) as file:
            summary = json.load(file)
        checks.expect((summary.get("name"), summary.get("numGroups"), summary.get("numSpeakers")) == ("Demo", 1, 1),
                      f"the summary tells Demo, 1 room, 1 speaker ({summary})")
    return location, base


def check_pictures(checks, output, location):
    names = ["plan", "speakers", "meter", "scale", "eq", "dynamics"]
    pictures = {}
    for name in names:
        path = os.path.join(output, name + ".png")
        checks.expect(os.path.exists(path), f"{name}.png written")
        if os.path.exists(path):
            pictures[name] = pngprobe.read(path)
    if "plan" in pictures:
        check_plan(checks, pictures["plan"], location, "the plan")
    if "meter" in pictures and "scale" in pictures:
        check_meter(checks, pictures["meter"], pictures["scale"])
    if "speakers" in pictures:
        row = pictures["speakers"]
        checks.expect(any(dark(row.pixel(x, y)) for x in range(0, 80) for y in range(0, 18)),
                      "the speaker list shows the speaker")
    for name in ("eq", "dynamics"):
        if name in pictures:
            checks.expect(len(pictures[name].colours()) > 3, f"the {name} display draws its curve and grid")


def second_run(args, folder, env, checks, location):
    code, text, seconds, log, _, _ = play(args, folder, env, 2, [])
    output = os.path.join(folder, "pictures")
    print(f"run 2: exit {code} in {seconds:.1f} s; the speaker was sent volume positions "
          f"{sent_value(log, 'Speaker/line/ch1/volume')} and EQ gain positions "
          f"{sent_value(log, 'Speaker/line/ch1/eq/gain1')}", flush=True)
    checks.expect(code == 0, f"run 2 exits with 0 (got {code})")
    # The reopened venue gives the speaker its stored settings, and nothing
    # sent later (such as the room's group settings) takes them back.
    volume, gain = last_sent(log, "Speaker/line/ch1/volume"), last_sent(log, "Speaker/line/ch1/eq/gain1")
    checks.expect(volume is not None and near([volume], normalized(VOLUME_DB, VOLUME_RANGE)),
                  f"run 2: the speaker's volume ends at the stored -6 dB (last position {volume})")
    checks.expect(gain is not None and near([gain], normalized(GAIN_DB, GAIN_RANGE)),
                  f"run 2: the speaker's EQ gain ends at the stored +4.5 dB (last position {gain})")
    path = os.path.join(output, "plan-reopened.png")
    checks.expect(os.path.exists(path), "plan-reopened.png written")
    if os.path.exists(path):
        check_plan(checks, pngprobe.read(path), location, "the reopened plan")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--simspeaker", required=True)
    parser.add_argument("--folder", help="the run folder (made fresh; a new temporary one without it)")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    folder = args.folder or tempfile.mkdtemp(prefix="zelt-demo-")
    os.makedirs(folder, exist_ok=True)
    if os.listdir(folder):
        print(f"{folder} is not empty: a run folder starts fresh", file=sys.stderr)
        return 2
    env = environment(folder)
    checks = Checks(args.check)
    first, output = first_run(args, folder, env, checks)
    location, documents = check_documents(checks, env)
    check_pictures(checks, output, location)
    second = second_run(args, folder, env, checks, location)
    check_documents(checks, env, 2)
    no_password(checks, folder, env)
    checks.expect(first + second < RUN_LIMIT_S, f"both runs within {RUN_LIMIT_S} s ({first + second:.1f} s)")
    print(f"run folder: {folder}")
    print(f"pictures:   {output}")
    print(f"venues:     {os.path.join(documents, 'Venues')}")
    if args.check:
        print(f"{checks.passed} passed, {len(checks.failed)} failed")
        if checks.failed:
            return 1
        # A passed check leaves nothing behind unless its folder was asked for.
        if not args.folder:
            shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
