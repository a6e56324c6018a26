#!/usr/bin/env bash
# Sets up, builds what the demo needs (the program and the simulated speaker;
# not the tests, benchmarks or fuzzers), then, inside a private network
# namespace (../shared/tools/netns-run), starts a simulated speaker and the
# program driven by its headless user through the demo scenario: the speaker
# found, a venue "Demo" built and saved, parameters edited, meters moving,
# the main views written as PNG files, a clean exit, and a second run that
# opens the venue again. Documents and settings go into a fresh run folder
# (HOME and the XDG folders point there); the script prints where the
# pictures and the venue files are.
#
#     scripts/run.sh [RUN_FOLDER]     (default: build/runs/<date and time>)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh" "$build"
cmake --build "$build" --target zelt-control simspeaker
folder=${1:-"$build/runs/$(date +%Y%m%d-%H%M%S)"}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
exec "$root/../shared/tools/netns-run" -- /usr/bin/python3 -B "$root/tests/endtoend/demo.py" \
  --program "$build/speaker/app/zelt-control" --simspeaker "$build/tests/support/simspeaker/simspeaker" \
  --folder "$folder"
