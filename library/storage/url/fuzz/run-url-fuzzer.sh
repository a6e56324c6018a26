#!/usr/bin/env bash
# Builds the location and query parser fuzz target with clang (libFuzzer,
# ASan+UBSan) in build-fuzz/ and runs it for the given seconds (default 180)
# from the seed corpus beside this script, with inputs up to 1 MB.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
seconds=${1:-180}
build=${FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZC_BUILD_FUZZERS=ON -DZC_SANITIZE=address -DZC_BUILD_TESTS=OFF -DZC_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$build" --target UrlFuzzer

corpus="$build/corpus-UrlFuzzer"
mkdir -p "$corpus"
cp -n "$here/seeds"/* "$corpus"/ 2>/dev/null || true
# Megabyte texts (lone "%", separators only, long escape runs), which the
# mutations alone would seldom grow to.
[ -f "$corpus/big-percent" ] || { printf '\x00'; head -c 1000000 /dev/zero | tr '\0' '%'; } > "$corpus/big-percent"
[ -f "$corpus/big-separators" ] || { printf '\x10'; head -c 333333 /dev/zero | sed 's/\x0/\&;=/g'; } > "$corpus/big-separators"
[ -f "$corpus/big-escapes" ] || { printf '\x01http://h/'; head -c 66666 /dev/zero | sed 's/\x0/%C3%A9+%00\/?a=/g'; } > "$corpus/big-escapes"
echo "== UrlFuzzer for ${seconds}s"
"$build/library/storage/url/fuzz/UrlFuzzer" -max_total_time="$seconds" -max_len=1048576 -len_control=0 \
  -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "$corpus"
