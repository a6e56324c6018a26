#!/usr/bin/env bash
# The program ended by termination signals: at once after its launch, once
# it has begun its start-up (its first log line), and twice in a row then.
# Each time it must end (CTest's time-out catches a hang) with 128 + 15, and
# a signal it handled is told on its output. Run inside netns-run: the
# program starts discovery.
set -u
program=$1
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
export HOME="$run" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_DOCUMENTS_DIR="$run/documents"
failed=0

check () { # name, exit code, output file, whether the message is expected
  if [ "$2" -ne 143 ]; then
    echo "$1: exit code $2, not 143"
    failed=1
  fi
  if [ "$4" = yes ] && ! grep -q "Terminated" "$3"; then
    echo "$1: no message"
    cat "$3"
    failed=1
  fi
}

"$program" > "$run/at-once.txt" 2>&1 &
pid=$!
kill -TERM "$pid"
wait "$pid"
check "at once" $? "$run/at-once.txt" no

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
  check "started, $count signal(s)" $? "$run/started-$count.txt" yes
done
exit $failed
