#!/bin/sh
# Builds the datagram, registry slot, chunk and MIDI port fuzzers with clang (ASan +
# UBSan) and runs each inside a private network namespace (the registry
# target maps /dev/shm).
#   run-network-fuzzers.sh [seconds each] [build folder]
set -e
seconds=${1:-180}
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=${2:-$top/build-fuzz}

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DZC_BUILD_FUZZERS=ON -DZC_SANITIZE=address -DZC_BUILD_TESTS=OFF -DZC_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target zqnet_datagram_fuzzer zqnet_registry_slot_fuzzer zqnet_chunk_fuzzer zqnet_midi_port_fuzzer

for name in datagram registry_slot chunk midi_port; do
	corpus="$build/$name-corpus"
	mkdir -p "$corpus"
	"$top/../shared/tools/netns-run" -- "$build/frameworks/devicenet/fuzz/zqnet_${name}_fuzzer" \
		-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -max_len=10240 "$corpus"
done
