#!/usr/bin/env bash
# Sets up, builds the x86_64 build and starts Dadomat under Wine in a throwaway prefix.
# Without a display it starts a virtual one (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target Dadomat
if [ -n "${DISPLAY:-}" ]; then export DADOMAT_KEEP_DISPLAY=1; fi
source scripts/wine-env.sh
trap wine_env_stop EXIT
trap "exit 130" INT TERM
if [ -z "${DADOMAT_KEEP_DISPLAY:-}" ]; then
  echo "No DISPLAY was set: Dadomat runs on the virtual display $DISPLAY (Xvfb)."
fi
scripts/wine64 build/win64/program/Dadomat.exe
