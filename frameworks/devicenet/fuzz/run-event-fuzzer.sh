#!/bin/sh
# Builds the event decoder fuzzer with clang (ASan + UBSan) and runs it.
#   run-event-fuzzer.sh [seconds] [build folder]
set -e
seconds=${1:-300}
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=${2:-$top/build-fuzz}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DZC_BUILD_FUZZERS=ON -DZC_SANITIZE=address -DZC_BUILD_TESTS=OFF -DZC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target zqnet_event_fuzzer

corpus="$build/event-corpus"
mkdir -p "$corpus"
"$build/frameworks/devicenet/fuzz/zqnet_event_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
	-timeout=10 -rss_limit_mb=2048 -dict="$top/frameworks/devicenet/fuzz/event-types.dict" "$corpus"
