#!/usr/bin/env bash
# How often an idle running copy wakes: starts Dadomat.exe under Wine (in the environment that
# scripts/wine-env.sh set up), lets it settle, then counts its threads' voluntary context
# switches and its CPU ticks over a span, from /proc. Each blocking call into the Wine server
# counts as a switch, so a wake of a thread shows as a few of them. Ends it with a close request.
#   scripts/idle-wakeups.sh path/to/Dadomat.exe [seconds]
set -euo pipefail
exe=$(realpath "$1")
seconds=${2:-20}
root=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$exe")"
"$root/wine64" "$exe" &
pid=$!
sleep 6
switches() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$pid/task/$1/status"; }
declare -A before
for t in /proc/$pid/task/*; do before[${t##*/}]=$(switches "${t##*/}"); done
ticks0=$(awk '{print $14 + $15}' /proc/$pid/stat)
sleep "$seconds"
ticks1=$(awk '{print $14 + $15}' /proc/$pid/stat)
echo "idle running copy over $seconds s: CPU $(( (ticks1 - ticks0) * 1000 / $(getconf CLK_TCK) )) ms"
for t in /proc/$pid/task/*; do
  id=${t##*/}
  echo "  thread $id: $(( $(switches "$id") - ${before[$id]:-0} )) voluntary context switches"
done
"$root/wine64" reg add 'HKCU\Dadomat' /v ProgramClose /d 1 /f >/dev/null 2>&1
wait "$pid" || true
