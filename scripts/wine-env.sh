# Sourced by the run and test scripts: a throwaway Wine prefix on a virtual display with a
# PulseAudio null sink, so that nothing touches the user's own ~/.wine, display or sound.
# After sourcing: WINEPREFIX, DISPLAY, PULSE_SERVER are exported; wine_env_stop cleans up.

wine_env_dir=$(mktemp -d /tmp/dadomat-wine.XXXXXX)
export WINEPREFIX=$wine_env_dir/prefix
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_RUNTIME_DIR=$wine_env_dir/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

wine_env_pids=()

wine_env_stop() {
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  for pid in "${wine_env_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$wine_env_dir"
}

if [ -z "${DADOMAT_KEEP_DISPLAY:-}" ] || [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then
      Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >"$wine_env_dir/xvfb.log" 2>&1 &
      wine_env_pids+=($!)
      export DISPLAY=:$n
      for _ in $(seq 1 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
      echo "wine-env: virtual display $DISPLAY (Xvfb 1920x1080)"
      break
    fi
  done
fi

# A sound server whose only sink plays into nothing, in real time.
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --load=module-native-protocol-unix\ socket=$XDG_RUNTIME_DIR/pulse-native\ auth-anonymous=1 \
  --load=module-null-sink >"$wine_env_dir/pulse.log" 2>&1 &
wine_env_pids+=($!)
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse-native
for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/pulse-native" ] && break; sleep 0.05; done

wineboot -i >"$wine_env_dir/wineboot.log" 2>&1 || true

# The faces a Windows system has, so the program looks as it does there and its font dialog
# finds the faces it asks for: Wine's own Tahoma, MS Sans Serif and the rest (fonts-wine; Wine
# does not find them where Debian puts them), and the metric-compatible Liberation faces
# (fonts-liberation2) under the names Arial, Courier New and Times New Roman.
if [ -d /usr/share/wine/fonts ]; then
  ln -sf /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
cat >"$wine_env_dir/fonts.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Courier New"="Liberation Mono"
"Times New Roman"="Liberation Serif"
REG
"$(dirname "${BASH_SOURCE[0]}")/wine64" regedit /S "$wine_env_dir/fonts.reg" >/dev/null 2>&1 || true
wineserver -p || true
