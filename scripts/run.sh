#!/usr/bin/env bash
# Sets up, builds what the program needs (not the tests, benchmarks or
# fuzzers) and starts the program with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh" "$build"
if [ ! -f "$root/speaker/app/CMakeLists.txt" ]; then
  cmake --build "$build" --target vyrtext zqnet
  echo "The frameworks are built, but the program itself is not there yet."
  exit 0
fi
cmake --build "$build" --target zelt-control
exec "$build/speaker/app/zelt-control" "$@"
