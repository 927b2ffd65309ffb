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
# Openbox runs its startup command once it manages the screen, its check window announced; that
# is the condition waited for. How long it takes to get there is its own affair (seconds on a
# busy machine), so the wait ends early only when openbox ends, and then says why it did.
ready=$(mktemp /tmp/dadomat-openbox.XXXXXX)
rm -f "$ready"
openbox --sm-disable --startup "touch $ready" >"$ready.log" 2>&1 9>&- &
wm=$!
i=0
until [ -e "$ready" ]; do
  i=$((i + 1))
  if ! kill -0 $wm 2>/dev/null || [ $i -gt 6000 ]; then
    echo "openbox did not come up on $DISPLAY: $(if kill -0 $wm 2>/dev/null; then echo "no startup after 300 s"; else echo "it ended"; fi)" >&2
    sed 's/^/  openbox: /' "$ready.log" >&2
    kill $wm 2>/dev/null
    rm -f "$ready" "$ready.log"
    exit 1
  fi
  sleep 0.05
done
rm -f "$ready" "$ready.log"
if ! wm_runs; then
  echo "openbox started on $DISPLAY but announces no window manager" >&2
  kill $wm 2>/dev/null
  exit 1
fi
echo "window manager: openbox (pid $wm) on $DISPLAY"
# The tests may tell what a window manager decides from what the program does.
DADOMAT_FENSTERMANAGER=openbox "$@" 9>&-
rc=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $rc
