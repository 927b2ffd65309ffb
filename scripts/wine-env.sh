# Sourced by the run and test scripts: a throwaway Wine prefix on a virtual display with a
# PulseAudio null sink, so that nothing touches the user's own ~/.wine, display or sound.
# After sourcing: WINEPREFIX, DISPLAY, PULSE_SERVER are exported; wine_env_stop cleans up.
# The prefix is 64-bit only, made fast; wine_env_i386 gives each desktop one that runs 32-bit
# programs instead.
# With DADOMAT_DESKTOPS=N (default 1) there are N such desktops, each a display with a prefix of
# its own, made at the same time, so that N test programs run at once, each alone on its desktop
# (tests/desktop.sh locks a free one for each).

wine_env_dir=$(mktemp -d /tmp/dadomat-wine.XXXXXX)
export WINEPREFIX=$wine_env_dir/prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_RUNTIME_DIR=$wine_env_dir/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

wine_env_pids=()

wine_env_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wine_env_loader32=/usr/lib/wine/wine

wine_env_stop() {
  local prefix pid
  for pid in "${wine_env_i386_booting[@]}"; do kill "$pid" 2>/dev/null || true; done
  for prefix in "$wine_env_dir"/prefix*; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  for pid in "${wine_env_pids[@]}" $(cat "$wine_env_dir/xvfb.pids" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$wine_env_dir"
}

# Whether display number $1 is taken: by a server of this root (its socket or lock file in /tmp),
# or by one in another root that shares the network namespace, which shows only by its abstract
# socket.
wine_env_display_taken() {
  [ -e /tmp/.X11-unix/X$1 ] || [ -e /tmp/.X$1-lock ] ||
    grep -q " @/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

# Whether the listening abstract socket of display $1 belongs to process $2. A client tries the
# abstract socket first, so a server that did not get it would leave its clients talking to
# another root's server.
wine_env_owns_display() {
  local inode
  inode=$(awk -v path="@/tmp/.X11-unix/X$1" '$8 == path && $6 == "01" { print $7; exit }' /proc/net/unix 2>/dev/null)
  [ -z "$inode" ] && return 0  # no abstract sockets on this system: the lock file decides
  ls -l "/proc/$2/fd" 2>/dev/null | grep -q "socket:\[$inode\]"
}

# Without a window manager, Wine waits two seconds at nearly every hide and show of a window for
# one to mark it in WM_STATE (scripts/wm-state.c); that client does just that on each display
# made here. Built once per environment; where it cannot be built, the displays do without it,
# only slower.
wine_env_wm_state_exe=
if cc -O2 -Wall -o "$wine_env_dir/wm-state" "$wine_env_scripts/wm-state.c" -lX11 2>"$wine_env_dir/wm-state.log"; then
  wine_env_wm_state_exe=$wine_env_dir/wm-state
else
  echo "wine-env: scripts/wm-state.c did not build (see below); the displays run without it, each window hidden costs Wine two seconds" >&2
  sed 's/^/  /' "$wine_env_dir/wm-state.log" >&2
fi

# Starts the WM_STATE keeper on display $1 and waits until it listens, so that no window is
# mapped before it can see it.
wine_env_wm_state() {
  [ -n "$wine_env_wm_state_exe" ] || return 0
  local ready=$wine_env_dir/wm-state-$1.ready pid
  "$wine_env_wm_state_exe" ":$1" >"$ready" 2>"$wine_env_dir/wm-state-$1.log" 9>&- &
  pid=$!
  echo "$pid" >>"$wine_env_dir/xvfb.pids"
  for _ in $(seq 1 600); do
    [ -s "$ready" ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.05
  done
  if [ "$(cat "$ready")" != ready ]; then
    echo "wine-env: the WM_STATE keeper did not start on :$1: $(cat "$wine_env_dir/wm-state-$1.log")" >&2
  fi
}

# Starts Xvfb on the first free display number and prints that number. Another script may pick
# the same number at the same moment; only one server gets its lock file, and the other one ends,
# so a number counts only once its server says it is ready (-displayfd) and holds its socket.
wine_env_xvfb() {
  local n pid ready
  for n in $(seq 90 160); do
    wine_env_display_taken "$n" && continue
    ready=$wine_env_dir/xvfb-$n.ready
    : >"$ready"
    Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp -displayfd 3 3>"$ready" >"$wine_env_dir/xvfb-$n.log" 2>&1 &
    pid=$!
    # Xvfb writes the number once it takes connections, or ends; the bound is for a server that
    # hangs, which no test could use either.
    for _ in $(seq 1 600); do
      [ -s "$ready" ] || ! kill -0 "$pid" 2>/dev/null && break
      sleep 0.05
    done
    if [ "$(cat "$ready")" = "$n" ] && kill -0 "$pid" 2>/dev/null && wine_env_owns_display "$n" "$pid"; then
      echo "$pid" >>"$wine_env_dir/xvfb.pids"
      wine_env_wm_state "$n"
      echo "$n"
      return 0
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 1
}

if [ -z "${DADOMAT_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
  if wine_env_display=$(wine_env_xvfb); then
    export DISPLAY=:$wine_env_display
    echo "wine-env: virtual display $DISPLAY (Xvfb 1920x1080)"
  fi
fi

# A sound server whose only sink plays into nothing, in real time.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --load=module-native-protocol-unix\ socket=$XDG_RUNTIME_DIR/pulse-native\ auth-anonymous=1 \
  --load=module-null-sink >"$wine_env_dir/pulse.log" 2>&1 &
wine_env_pids+=($!)
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse-native
for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/pulse-native" ] && break; sleep 0.05; done

# Ends the boot's session and starts the prefix's server for good, with a clean session in it.
# Wine's boot starts the service manager twice in its session, and a desktop process (explorer)
# started later in that session waits 10 s for the RPC service before it gives up
# ("err:ole:start_rpcss Failed to start RpcSs service"), so every test program with a window paid
# 10 s at its start. And since Debian's wineserver command starts every server with -p0, the
# "wineserver -p" once made after the boot found the boot's server still running and changed
# nothing: that session lasted while programs came, and when it did end, the next program
# started a server and the system processes anew, which then kept its output open, so that
# CTest waited for them after it had ended. So: the boot's server is let end (which writes the
# registry), one is started for good, and a first program starts the system processes of a new
# session, which has one service manager, with nobody's output.
wine_env_keep() {
  timeout 120 wineserver -w || echo "wine-env: the boot's Wine session in $WINEPREFIX did not end within 120 s" >&2
  wineserver -p </dev/null >"$WINEPREFIX.server.log" 2>&1 9>&- || true
  local status=0 log
  "$wine_env_scripts/wine64" cmd /c exit </dev/null >"$WINEPREFIX.session.log" 2>&1 9>&- || status=$?
  # A prefix that runs no program fails every test on its desktop with one line from Wine's
  # loader; its logs are gone with the environment, so they are shown here, in the run that had it.
  if [ "$status" -ne 0 ]; then
    {
      echo "wine-env: the prefix $WINEPREFIX runs no program (cmd /c exit gave $status); its logs:"
      for log in "$WINEPREFIX".wineboot.log "$WINEPREFIX".server.log "$WINEPREFIX".session.log; do
        echo "  == ${log##*/}"
        tail -n 40 "$log" 2>/dev/null | sed 's/^/  /'
      done
      echo "  == system32: $(ls "$WINEPREFIX/drive_c/windows/system32" 2>/dev/null | wc -l) files"
    } >&2
  fi
}

# The faces a Windows system has, so the program looks as it does there and its font dialog
# finds the faces it asks for: Wine's own Tahoma, MS Sans Serif and the rest (fonts-wine; Wine
# does not find them where Debian puts them), and the metric-compatible Liberation faces
# (fonts-liberation2) under the names Arial, Courier New and Times New Roman.
# Applied to each prefix this file makes.
wine_env_fonts() {
  if [ -d /usr/share/wine/fonts ]; then
    ln -sf /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
  cat >"$WINEPREFIX.fonts.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Courier New"="Liberation Mono"
"Times New Roman"="Liberation Serif"
REG
  "$wine_env_scripts/wine64" regedit /S "$WINEPREFIX.fonts.reg" >/dev/null 2>&1 || true
}

# With wine32 installed, a fresh 64-bit prefix also gets its 32-bit half set up by 32-bit
# programs, which on these machines run emulated (QEMU) and double the start. This one wineboot
# runs where the 32-bit loader is hidden (a private mount namespace), so the 64-bit prefix is
# made as fast as without wine32; programs started later see the loader as usual.
wine_env_boot64() {
  if [ -e "$wine_env_loader32" ] && [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' sh "$wine_env_loader32" \
      "$wine_env_scripts/wine64" wineboot -i
  else
    "$wine_env_scripts/wine64" wineboot -i
  fi
}

# Whether 32-bit programs can run in the current prefix; if not, DADOMAT_I686_UNAVAILABLE says
# why, and the tests of the shipped i686 exe are skipped with that reason.
wine_env_check_i386() {
  local why=
  if [ ! -x "$wine_env_loader32" ]; then
    why="32-bit Wine (wine32:i386) is not installed; scripts/setup.sh installs it"
  elif ! grep -qsx enabled /proc/sys/fs/binfmt_misc/qemu-i386; then
    why="no binfmt_misc handler hands i386 programs to qemu-i386; scripts/setup.sh registers one where the machine allows it"
  elif ! "$wine_env_loader32" --version >/dev/null 2>&1; then
    why="the 32-bit Wine loader does not start under QEMU"
  elif [ ! -e "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    why="this Wine prefix was made without its 32-bit half; wine_env_i386 (scripts/wine-env.sh) makes one"
  fi
  if [ -n "$why" ]; then export DADOMAT_I686_UNAVAILABLE=$why; else unset DADOMAT_I686_UNAVAILABLE; fi
}

# Makes one prefix with its 32-bit half per desktop (the ordinary wineboot, whose 32-bit steps
# run under QEMU), in the background, so that this slow boot overlaps the 64-bit tests. It boots
# on a display of its own, so that no window of a boot can come up on a test desktop;
# wine_env_i386 waits for it.
wine_env_i386_start() {
  wine_env_check_i386
  case ${DADOMAT_I686_UNAVAILABLE:-} in
    "" | "this Wine prefix"*) ;;
    *) return 0 ;;
  esac
  [ -e "$wine_env_dir/i386.started" ] && return 0
  local display desktop n
  display=$(wine_env_xvfb) || return 0
  : >"$wine_env_dir/i386.started"
  for desktop in "$wine_env_dir"/desktop-*.env; do
    n=${desktop##*/desktop-}
    n=${n%.env}
    (
      export DISPLAY=:$display WINEPREFIX=$wine_env_dir/prefix-i386-$n
      "$wine_env_scripts/wine64" wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 || true
      wine_env_fonts
      wine_env_keep
    ) 9>&- &
    wine_env_i386_booting+=($!)
  done
}
wine_env_i386_booting=()

# Leaves the 64-bit prefixes for those with their 32-bit half (booted now unless
# wine_env_i386_start began it already), one per desktop, on the same displays and sound server.
wine_env_i386() {
  wine_env_check_i386
  case ${DADOMAT_I686_UNAVAILABLE:-} in
    "" | "this Wine prefix"*) ;;
    *) echo "wine-env: 32-bit programs cannot run here: $DADOMAT_I686_UNAVAILABLE"; return 0 ;;
  esac
  wine_env_i386_start
  if [ "${#wine_env_i386_booting[@]}" -gt 0 ]; then wait "${wine_env_i386_booting[@]}"; fi
  wine_env_i386_booting=()
  local desktop n
  for desktop in "$wine_env_dir"/desktop-*.env; do
    n=${desktop##*/desktop-}
    # The 64-bit prefix's server goes; the desktop's display stays.
    (. "$desktop" && wineserver -k 2>/dev/null || true)
    sed -i "s|WINEPREFIX=.*|WINEPREFIX=$wine_env_dir/prefix-i386-${n%.env}|" "$desktop"
  done
  . "$wine_env_dir/desktop-0.env"
  wine_env_check_i386
  if [ -n "${DADOMAT_I686_UNAVAILABLE:-}" ]; then
    echo "wine-env: 32-bit programs cannot run here: $DADOMAT_I686_UNAVAILABLE"
  fi
}

# Makes a 64-bit prefix as WINEPREFIX names it, ready for programs, with its wineserver kept.
wine_env_prefix64() {
  wine_env_boot64 >"$WINEPREFIX.wineboot.log" 2>&1 || true
  wine_env_fonts
  wine_env_keep
}

# Desktop 0 is the display and prefix above; the others get their own, made alongside it. Each
# is described by a file that tests/desktop.sh reads and locks while a test program uses it.
wine_env_desktops() {
  local count=${DADOMAT_DESKTOPS:-1} i booting=()
  export DADOMAT_DESKTOP_DIR=$wine_env_dir
  printf 'export DISPLAY=%s WINEPREFIX=%s\n' "$DISPLAY" "$WINEPREFIX" >"$wine_env_dir/desktop-0.env"
  for ((i = 1; i < count; i++)); do
    local number
    number=$(wine_env_xvfb) || break
    (
      export DISPLAY=:$number WINEPREFIX=$wine_env_dir/prefix-desktop$i
      wine_env_prefix64
    ) &
    booting+=($!)
    printf 'export DISPLAY=:%s WINEPREFIX=%s\n' "$number" "$wine_env_dir/prefix-desktop$i" >"$wine_env_dir/desktop-$i.env"
  done
  wine_env_prefix64
  if [ "${#booting[@]}" -gt 0 ]; then wait "${booting[@]}"; fi
  if [ "$i" -gt 1 ]; then echo "wine-env: $i desktops, each a display with a prefix of its own"; fi
}

wine_env_desktops
wine_env_check_i386
