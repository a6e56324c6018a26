"""Time figures of the headless program against simulated speakers, run
inside a private network namespace (../shared/tools/netns-run):

- start to idle: from the process start to the headless user's first pass;
- a speaker listed after its announcement: the simulator starts after the
  program is idle, and the program waits for the speaker to be listed;
- quit with 8 speakers listed: from the quit step to the process exit;
- 64 quiet simulated speakers (no meter frames), and 64 streaming their
  meters: the program's share of one core (user and system time from /proc)
  over 10 s with all of them listed and subscribed.

    measure.py --program zelt-control --simspeaker simspeaker
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def start(program, scenario, env, folder):
    path = os.path.join(folder, "measure.scenario")
    with open(path, "w") as file:
        file.write(scenario)
    return subprocess.Popen([program, "--scenario", path, "--output", folder], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, bufsize=1)


def wait_for(process, prefix):
    for line in process.stdout:
        if line.startswith(prefix):
            return line
    return None


def speaker(index):
    return f"object://hostapp/SpeakerNetwork/NetworkList/[component/id=SIM-{index:04d}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--simspeaker", required=True)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="zelt-measure-")
    env = demo.environment(folder)

    # Start to idle, and a speaker announced while the program runs.
    program = start(args.program, f"idle 500\nfind {speaker(1)} 10000\nquit 0\n", env, folder)
    idle = wait_for(program, "scenario: idle ")
    announced = time.monotonic()
    sim = demo.Simulator(args.simspeaker, [], os.path.join(folder, "sim-1.log"))
    wait_for(program, "scenario: line 2 done")
    listed = time.monotonic() - announced
    program.wait(30)
    sim.stop()
    print(f"start to idle: {idle.split()[2]} ms")
    print(f"speaker listed {listed * 1000:.0f} ms after its simulator started")

    # Quit with 8 speakers.
    sim = demo.Simulator(args.simspeaker, ["--count", "8"], os.path.join(folder, "sim-8.log"))
    finds = "".join(f"find {speaker(i)} 10000\n" for i in range(1, 9))
    program = start(args.program, finds + "idle 1000\nquit 0\n", env, folder)
    wait_for(program, "scenario: quit")
    quitting = time.monotonic()
    program.wait(30)
    print(f"quit with 8 speakers: {(time.monotonic() - quitting) * 1000:.0f} ms (exit {program.returncode})")
    sim.stop()

    # 64 speakers, quiet (no meter frames) and streaming their meters.
    for quiet in (True, False):
        sim = demo.Simulator(args.simspeaker, ["--count", "64"] + (["--quiet"] if quiet else []),
                             os.path.join(folder, f"sim-64-{quiet}.log"))
        finds = "".join(f"find {speaker(i)} 20000\n" for i in range(1, 65))
        program = start(args.program, finds + "idle 3000\nidle 10000\nquit 0\n", env, folder)
        wait_for(program, "scenario: line 64 done")
        time.sleep(3)  # the subscriptions settle
        before, clock = cpu_seconds(program.pid), time.monotonic()
        time.sleep(10)
        share = (cpu_seconds(program.pid) - before) / (time.monotonic() - clock)
        program.wait(60)
        sim.stop()
        kind = "quiet" if quiet else "meter-streaming"
        print(f"64 {kind} speakers: {share * 100:.2f} % of one core (exit {program.returncode})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
