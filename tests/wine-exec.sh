#!/bin/sh
# CTest's emulator for the Windows test executables. It never falls back to the user's own
# Wine prefix: the test script makes a throwaway one first.
#
# With DADOMAT_HANG_REPORT=S (set per test below its CTest timeout), a program still running
# after S seconds gets a report in its output before CTest kills it: every thread's stack in its
# Wine prefix and the windows on its display. A hang that comes once in many runs is then
# explained by the run that had it, not by trying to repeat it.
. "$(dirname "$0")/desktop.sh"
: "${WINEPREFIX:?start the Windows tests through scripts/test.sh, which makes a throwaway Wine prefix}"
wine64="$(dirname "$0")/../scripts/wine64"
if [ -z "${DADOMAT_HANG_REPORT:-}" ]; then
  exec "$wine64" "$@" 9>&-
fi

"$wine64" "$@" 9>&- &
program=$!
(
  # Sleeps in steps, so that this watcher ends soon after the program does.
  i=0
  while [ $i -lt "$DADOMAT_HANG_REPORT" ]; do
    sleep 1
    kill -0 $program 2>/dev/null || exit 0
    i=$((i + 1))
  done
  echo "hang report: ${1##*/} still runs after $DADOMAT_HANG_REPORT s on $DISPLAY"
  echo "hang report: the windows on the display"
  xwininfo -root -tree 2>&1 | sed 's/^/  /'
  echo "hang report: the stacks of every thread in the prefix (winedbg)"
  printf 'info process\nbacktrace all\nquit\n' | WINEDEBUG=-all "$wine64" winedbg 2>&1 | sed 's/^/  /'
  echo "hang report: end"
) 9>&- &
watcher=$!
wait $program
rc=$?
kill $watcher 2>/dev/null
wait $watcher 2>/dev/null
exit $rc
