#!/bin/sh
# CTest's emulator for the Windows test executables. It never falls back to the user's own
# Wine prefix: the test script makes a throwaway one first.
. "$(dirname "$0")/desktop.sh"
: "${WINEPREFIX:?start the Windows tests through scripts/test.sh, which makes a throwaway Wine prefix}"
"$(dirname "$0")/../scripts/wine64" "$@" 9>&-
