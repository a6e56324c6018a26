#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
"$root/scripts/setup.sh" "$build"
program="$build/speaker/app/zelt-control"
if [ ! -x "$program" ]; then
  echo "The build finished, but the program itself is not there yet: only the frameworks and their tests are built so far."
  exit 0
fi
exec "$program" "$@"
