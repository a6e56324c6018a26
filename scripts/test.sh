#!/usr/bin/env bash
# Sets up, builds everything and runs every test through CTest. A compiler
# warning fails the build (-DZC_WERROR=OFF among the arguments allows it).
#
#   scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
#
# Tests of the device network framework run inside private network
# namespaces made by ../shared/tools/netns-run, so ../shared must stand beside
# the clone, and the tests need root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh" "$build" -DZC_WERROR=ON "$@"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
