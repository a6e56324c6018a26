#!/usr/bin/env bash
# The program ended by termination signals once it has begun its start-up
# (its first log line), once and twice in a row. Each time it must end
# (CTest's time-out catches a hang) with 128 + 15 and tell of the signal on
# its output. (A signal sent before the program runs at all may reach the
# launching shell before its exec, which loses it: not the program's case.)
# Run inside netns-run: the program starts discovery.
set -u
program=$1
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
export HOME="$run" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_DOCUMENTS_DIR="$run/documents"
failed=0

check () { # name, exit code, output file
  if [ "$2" -ne 143 ]; then
    echo "$1: exit code $2, not 143"
    failed=1
  fi
  if ! grep -q "Terminated" "$3"; then
    echo "$1: no message"
    cat "$3"
    failed=1
  fi
}

for count in 1 2; do
  coproc PROGRAM { exec "$program" 2>&1; }
  pid=$PROGRAM_PID
  exec 3<&"${PROGRAM[0]}"
  IFS= read -r first <&3 # the start-up's welcome: the handlers are in place
  for ((i = 0; i < count; i++)); do
    kill -TERM "$pid" 2> /dev/null
  done
  { echo "$first"; cat <&3; } > "$run/started-$count.txt"
  exec 3<&-
  wait "$pid"
  check "started, $count signal(s)" $? "$run/started-$count.txt"
done
exit $failed
