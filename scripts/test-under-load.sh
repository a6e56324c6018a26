#!/usr/bin/env bash
# Runs the built test suite beside busy processes, as a loaded CI machine
# would: PER_CORE shell loops per core (default 4) spin for the whole run and
# are stopped afterwards, whatever the outcome.
#
#   scripts/test-under-load.sh [BUILD_DIR] [PER_CORE] [extra ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
per_core=${1:-4}
[ $# -gt 0 ] && shift

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait "${busy[@]}" 2>/dev/null || true
}
trap stop_busy EXIT

count=$((per_core * $(nproc)))
for _ in $(seq "$count"); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
echo "test-under-load: $count busy processes beside the suite"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
