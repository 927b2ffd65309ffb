#!/bin/sh
# Runs a command on a display whose work area leaves room for taskbars: one of 40 pixels at the
# bottom and one at the top, so that the work area does not start at 0 either. Every other test
# display has the whole screen as its work area.
#
# Wine takes the work area from the root window's _NET_WORKAREA when its session starts, so this
# needs a session of its own: on a display of its own (Xvfb with -noreset, which keeps the
# property once the client that set it is gone), in a copy of the desktop's prefix, whose own
# session stays as it was for the tests that come after.
. "$(dirname "$0")/../desktop.sh"
: "${WINEPREFIX:?no Wine prefix: start the Windows tests through scripts/test.sh}"
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
links=0 oben=40 breite=1920 hoehe=1000  # of a 1920 x 1080 screen

dir=$(mktemp -d /tmp/dadomat-taskleiste.XXXXXX)
xvfb= keeper=
# Whatever way the run ends, an interrupt and a timeout included, it leaves no display, keeper,
# server or folder behind.
ende() {
  [ -d "$dir/prefix" ] && WINEPREFIX=$dir/prefix wineserver -k 2>/dev/null
  [ -n "$keeper" ] && kill "$keeper" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
  keeper= xvfb=
}
trap ende EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fehler() {
  echo "mit-taskleiste: $*" >&2
  exit 1
}
# CTest ends a test that runs out of time with SIGKILL, which no trap sees, and the prefix's
# server would outlive it. So the command gets its own bound, short of CTest's, and the hang
# report comes before that.
frist=$((${DADOMAT_HANG_REPORT:-570} + 20))
# Seconds since the start, counted from the clock: sh has no $SECONDS.
beginn=$(date +%s)
vergangen() { echo $(($(date +%s) - beginn)); }

cc -O2 -Wall -o "$dir/arbeitsbereich" "$here/arbeitsbereich.c" -lX11 2>"$dir/cc.log" ||
  fehler "tests/e2e/arbeitsbereich.c did not build: $(cat "$dir/cc.log")"
cc -O2 -Wall -o "$dir/wm-state" "$scripts/wm-state.c" -lX11 2>"$dir/cc.log" ||
  fehler "scripts/wm-state.c did not build: $(cat "$dir/cc.log")"

# A display number as scripts/wine-env.sh takes one: not in use by a server of this root (socket
# or lock file) nor by one elsewhere that shows only by its abstract socket; and it counts once
# the server has said it is ready and holds that socket, since a client tries it first. The
# bound is for a server that hangs.
frei() {
  [ ! -e /tmp/.X11-unix/X$1 ] && [ ! -e /tmp/.X$1-lock ] && ! grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}
haelt() {
  inode=$(awk -v path="@/tmp/.X11-unix/X$1" '$8 == path && $6 == "01" { print $7; exit }' /proc/net/unix 2>/dev/null)
  [ -z "$inode" ] || ls -l "/proc/$2/fd" 2>/dev/null | grep -q "socket:\[$inode\]"
}
for n in $(seq 161 230); do
  frei $n || continue
  : >"$dir/display"
  Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp -noreset -displayfd 3 3>"$dir/display" >"$dir/xvfb.log" 2>&1 9>&- &
  xvfb=$!
  i=0
  until [ -s "$dir/display" ] || ! kill -0 $xvfb 2>/dev/null; do
    i=$((i + 1))
    { [ $i -gt 6000 ] || [ "$(vergangen)" -ge $((frist - 30)) ]; } && fehler "Xvfb :$n said nothing within $(vergangen) s"
    sleep 0.05
  done
  if [ "$(cat "$dir/display")" = $n ] && kill -0 $xvfb 2>/dev/null && haelt $n $xvfb; then break; fi
  kill $xvfb 2>/dev/null
  wait $xvfb 2>/dev/null
  xvfb=
done
[ -n "$xvfb" ] || fehler "no free display number between 161 and 230: $(cat "$dir/xvfb.log" 2>/dev/null)"
export DISPLAY=:$n
"$dir/arbeitsbereich" "$DISPLAY" $links $oben $breite $hoehe || fehler "the work area could not be set on $DISPLAY"

# As on every test display: without it, Wine waits two seconds at most hides and shows.
"$dir/wm-state" "$DISPLAY" >"$dir/wm-state.ready" 2>"$dir/wm-state.log" 9>&- &
keeper=$!
i=0
until [ -s "$dir/wm-state.ready" ]; do
  i=$((i + 1))
  kill -0 $keeper 2>/dev/null || fehler "the WM_STATE keeper ended: $(cat "$dir/wm-state.log")"
  { [ $i -gt 6000 ] || [ "$(vergangen)" -ge $((frist - 30)) ]; } && fehler "the WM_STATE keeper did not start within $(vergangen) s"
  sleep 0.05
done

# A new session in a copy of the prefix, started as scripts/wine-env.sh starts one: the server
# for good, then a first program that starts the system processes, with nobody's output.
cp -a "$WINEPREFIX" "$dir/prefix" || fehler "the prefix $WINEPREFIX could not be copied"
# The server writes the registry to its files only now and then: the copy may hold a LogPixels
# of 120 or 144 that a DPI case on this desktop set, although that case set it back to 96 in the
# running session. The copy's session starts at 96, as its own first start expects.
awk '
  /^\[/ { desktop = index($0, "[Control Panel\\\\Desktop] ") == 1 }
  desktop && /^"LogPixels"=/ { print "\"LogPixels\"=dword:00000060"; next }
  { print }
' "$dir/prefix/user.reg" >"$dir/user.reg" && mv "$dir/user.reg" "$dir/prefix/user.reg" ||
  fehler "the copy's LogPixels could not be set to 96"
export WINEPREFIX=$dir/prefix
wineserver -p </dev/null >"$dir/server.log" 2>&1 9>&-
"$scripts/wine64" cmd /c exit </dev/null >"$dir/session.log" 2>&1 9>&-

echo "work area ($links, $oben) ${breite} x ${hoehe} on $DISPLAY, prefix $WINEPREFIX"
# Its screenshots get names of their own, beside those of the run on a bare screen.
rest=$((frist - $(vergangen)))
[ $rest -gt 30 ] || fehler "no time left for the tests after $(vergangen) s of setting up"
DADOMAT_ARBEITSBEREICH="$links $oben $breite $hoehe" DADOMAT_BILDNAMEN=-taskleiste \
  DADOMAT_HANG_REPORT=$((rest - 25)) timeout -k 5 $rest "$@" 9>&-
exit $?
