#!/bin/sh
# Runs a command with a window manager (openbox) on the test display and stops it afterwards.
# Under X, Wine leaves states such as "maximised" to the window manager when there is one, so
# the geometry tests run once without and once with it.
. "$(dirname "$0")/../desktop.sh"
: "${DISPLAY:?no display: start the Windows tests through scripts/test.sh}"
command -v openbox >/dev/null || { echo "openbox is missing: run scripts/setup.sh" >&2; exit 1; }

# True while a window manager announces itself on the root window with a live check window.
wm_runs() {
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME >/dev/null 2>&1
}

if wm_runs; then
  echo "a window manager already runs on $DISPLAY" >&2
  exit 1
fi
openbox --sm-disable >/dev/null 2>&1 9>&- &
wm=$!
i=0
until wm_runs; do
  i=$((i + 1))
  if [ $i -gt 200 ] || ! kill -0 $wm 2>/dev/null; then
    echo "openbox did not come up on $DISPLAY" >&2
    kill $wm 2>/dev/null
    exit 1
  fi
  sleep 0.05
done
echo "window manager: openbox (pid $wm) on $DISPLAY"
# The tests may tell what a window manager decides from what the program does.
DADOMAT_FENSTERMANAGER=openbox "$@" 9>&-
rc=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $rc
