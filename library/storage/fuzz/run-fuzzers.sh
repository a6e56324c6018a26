#!/usr/bin/env bash
# Builds the archive and unit-formatter fuzz targets with clang (libFuzzer,
# ASan+UBSan) in build-fuzz-storage/ and runs each for the given seconds
# (default 180), starting from the seed corpora beside this script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-180}
build=${FUZZ_BUILD:-$root/build-fuzz-storage}
fuzzers=(${FUZZERS:-JsonArchiveFuzzer UBJsonArchiveFuzzer TranscodeFuzzer XmlArchiveFuzzer ArrayStreamFuzzer UnitFormatterFuzzer})

# The whole tree is built sanitized; the thread layer's 16-byte swap is inlined
# only where cx16 is on, so it is switched on for every unit.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-mcx16 \
  -DZC_BUILD_FUZZERS=ON -DZC_SANITIZE=address -DZC_BUILD_TESTS=OFF -DZC_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target "${fuzzers[@]}"

for fuzzer in "${fuzzers[@]}"; do
  corpus="$build/corpus-$fuzzer"
  mkdir -p "$corpus"
  cp -n "$here/seeds/$fuzzer"/* "$corpus"/ 2>/dev/null || true
  echo "== $fuzzer for ${seconds}s"
  "$build/library/storage/fuzz/$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
done
