#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest.
#
#   scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh" "$build" "$@"
jobs=$(nproc)
ctest --test-dir "$build" --output-on-failure -j "$jobs"
