#!/usr/bin/env bash
# How often an idle running copy wakes, beside Wine's notepad: starts Dadomat.exe under Wine (in
# the environment that scripts/wine-env.sh set up), lets it settle, then counts its threads'
# voluntary context switches and its CPU ticks over a span, from /proc; then the same for
# notepad.exe, alone (each has the focus, so each has its blinking caret). Each blocking call
# into the Wine server counts as a switch, so a wake of a thread shows as one or a few of them.
# The two take turns for a number of rounds, since the figures move from one span to the next.
# Ends Dadomat with a close request, notepad by its pid.
#   scripts/idle-wakeups.sh path/to/Dadomat.exe [seconds] [rounds]
set -euo pipefail
exe=$(realpath "$1")
seconds=${2:-20}
rounds=${3:-1}
root=$(cd "$(dirname "$0")" && pwd)

switches() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$1/task/$2/status" 2>/dev/null || echo 0; }

# Counts the process APid over the span and prints one line per thread and the total per second.
measure() {
  local name=$1 pid=$2 t id total=0 n
  declare -A before
  for t in /proc/$pid/task/*; do before[${t##*/}]=$(switches "$pid" "${t##*/}"); done
  local ticks0 ticks1
  ticks0=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep "$seconds"
  ticks1=$(awk '{print $14 + $15}' /proc/$pid/stat)
  echo "$name, idle over $seconds s: CPU $(( (ticks1 - ticks0) * 1000 / $(getconf CLK_TCK) )) ms"
  for t in /proc/$pid/task/*; do
    id=${t##*/}
    n=$(( $(switches "$pid" "$id") - ${before[$id]:-0} ))
    total=$(( total + n ))
    [ "$n" -gt 0 ] && echo "  thread $id: $n voluntary context switches"
  done
  echo "  all threads: $total, $(awk -v n="$total" -v s="$seconds" 'BEGIN{printf "%.2f", n / s}') per second"
}

cd "$(dirname "$exe")"
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds"
  "$root/wine64" "$exe" &
  pid=$!
  sleep 6
  measure Dadomat "$pid"
  "$root/wine64" reg add 'HKCU\Dadomat' /v ProgramClose /d 1 /f >/dev/null 2>&1
  wait "$pid" || true

  # Wine starts notepad through start.exe: the process to count is the one of this prefix whose
  # command line names notepad.exe.
  "$root/wine64" notepad &
  sleep 6
  pid=
  for p in $(pgrep -f 'notepad\.exe'); do
    if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then pid=$p; fi
  done
  [ -n "$pid" ] || { echo "notepad.exe of this prefix not found"; exit 1; }
  measure notepad "$pid"
  kill "$pid" 2>/dev/null || true
  wait 2>/dev/null || true
done
