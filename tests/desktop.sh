# Sourced by the scripts that start a test program. Where CTest has given the test one of the
# desktops of scripts/wine-env.sh (its resource "desktops"), the program runs on that desktop's
# display and in its prefix; otherwise on the ones in the environment.
if [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOPS:-}" ] && [ -n "${DADOMAT_DESKTOP_DIR:-}" ]; then
  desktop_id=${CTEST_RESOURCE_GROUP_0_DESKTOPS#id:}
  . "$DADOMAT_DESKTOP_DIR/desktop-${desktop_id%%,*}.env"
fi
