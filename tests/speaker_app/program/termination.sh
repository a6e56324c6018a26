#!/usr/bin/env bash
# The program ended by termination signals once it has begun its start-up
# (its first log line), once and twice in a row. Each time it must end
# (CTest's time-out catches a hang) with 128 + 15 and tell of the signal on
# its output. (A signal sent before the program runs at all may reach the
# launching shell before its exec, which loses it: not the program's case.)
#
# With the simulated speaker (second argument), a headless run that placed
# the speaker on the plan (a scenario's drop) is ended by SIGTERM and by
# SIGINT: it ends as a run without a drop does, with 128 + the signal, and
# the venue it holds is saved with the speaker in it.
# Run inside netns-run: the program starts discovery.
set -u
program=$1
simspeaker=${2:-}
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
export HOME="$run" XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_DOCUMENTS_DIR="$run/documents"
failed=0

check () { # name, exit code, output file[, wanted exit code]
  local wanted=${4:-143}
  if [ "$2" -ne "$wanted" ]; then
    echo "$1: exit code $2, not $wanted"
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

if [ -n "$simspeaker" ]; then
  cat > "$run/drop.scenario" << 'EOF'
find object://hostapp/SpeakerNetwork/NetworkList/[component/id=SIM-0001] 20000
drop object://hostapp/SpeakerNetwork/NetworkList/[component/id=SIM-0001] object://hostapp/VenueManager/activeVenue RoomEditView 600 400 60 20
find object://hostapp/SpeakerNetwork/NetworkList/[component/id=SIM-0001] 1000
idle 600000
EOF
  # The simulator runs while its input is open (fd 4).
  mkfifo "$run/simulator-input"
  "$simspeaker" --quiet < "$run/simulator-input" > "$run/simulator.txt" 2>&1 &
  simulator=$!
  exec 4> "$run/simulator-input"
  for signal in TERM INT; do
    rm -rf "$run/documents"
    coproc PROGRAM { exec "$program" --scenario "$run/drop.scenario" 2>&1; }
    pid=$PROGRAM_PID
    exec 3<&"${PROGRAM[0]}"
    output="$run/drop-$signal.txt"
    : > "$output"
    # The step after the drop is done: the speaker has its position.
    while IFS= read -r line <&3; do
      echo "$line" >> "$output"
      case $line in "scenario: line 3 done"*) break ;; esac
    done
    kill -"$signal" "$pid" 2> /dev/null
    cat <&3 >> "$output"
    exec 3<&-
    wait "$pid"
    code=$?
    wanted=$((128 + $(kill -l "$signal")))
    check "dropped, SIG$signal" $code "$output" $wanted
    if ! grep -q "scenario: line 3 done" "$output"; then
      echo "dropped, SIG$signal: the drop was not done"
      cat "$output"
      failed=1
    fi
    venues=("$run"/documents/*/*/Venues/*.venue)
    if [ ! -f "${venues[0]}" ] || ! grep -q "SIM-0001" "${venues[0]}"; then
      echo "dropped, SIG$signal: no venue saved with the speaker in it"
      ls -R "$run/documents" 2> /dev/null
      failed=1
    fi
  done
  exec 4>&-
  wait "$simulator"
fi
exit $failed
