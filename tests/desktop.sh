# Sourced by the scripts that start a test program. With the desktops of scripts/wine-env.sh
# (DADOMAT_DESKTOP_DIR), it locks a free one on file descriptor 9 and sets its display and
# prefix; the lock goes with the sourcing shell, so a program started from it must not keep fd 9
# (`9>&-`), or a process left behind would hold the desktop. A script started from one that has
# its desktop keeps it. Without them, the program runs on the display and prefix in the
# environment.
if [ -n "${DADOMAT_DESKTOP_DIR:-}" ] && [ -z "${DADOMAT_DESKTOP_TAKEN:-}" ]; then
  while [ -z "${DADOMAT_DESKTOP_TAKEN:-}" ]; do
    for desktop_env in "$DADOMAT_DESKTOP_DIR"/desktop-*.env; do
      exec 9>"${desktop_env%.env}.lock"
      if flock -n 9; then
        . "$desktop_env"
        export DADOMAT_DESKTOP_TAKEN=$desktop_env
        break
      fi
      exec 9>&-
    done
    [ -n "${DADOMAT_DESKTOP_TAKEN:-}" ] || sleep 0.1
  done
fi
