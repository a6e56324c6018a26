#!/usr/bin/env bash
# Builds the media formatter, spline and spectrum drawing fuzz targets with
# clang (libFuzzer, ASan+UBSan) in build-fuzz-audioviews/ and runs each for
# the given seconds
# (default 180), starting from the seed corpora beside this script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-180}
build=${FUZZ_BUILD:-$root/build-fuzz-audioviews}
fuzzers=(${FUZZERS:-MediaFormatterFuzzer SplineFuzzer SpectrumDrawFuzzer CurveDisplayFuzzer})

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-mcx16 \
  -DZC_BUILD_FUZZERS=ON -DZC_SANITIZE=address -DZC_BUILD_TESTS=OFF -DZC_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target "${fuzzers[@]}"

# LeakSanitizer reads the suppressions of the test suite: the curve displays
# draw text through cairo, whose font cache keeps fontconfig's patterns for
# the process's life (only system libraries' own allocations are named there).
export LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

for fuzzer in "${fuzzers[@]}"; do
  corpus="$build/corpus-$fuzzer"
  mkdir -p "$corpus"
  cp -n "$here/seeds/$fuzzer"/* "$corpus"/ 2>/dev/null || true
  echo "== $fuzzer for ${seconds}s"
  "$build/library/audioviews/fuzz/$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
done
