#!/usr/bin/env bash
# Installs what building and testing Dadomat needs, from Debian's packages.
# Idempotent: when everything is there it only checks and returns.
set -euo pipefail

# What building needs, and what running the program and its tests needs besides.
build_packages=(
  cmake ninja-build g++ googletest file
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  zip libx11-dev lld python3
)
run_packages=(
  wine wine64 xvfb xauth x11-utils x11-apps xdotool imagemagick openbox
  fonts-liberation2 fonts-wine
  pulseaudio pulseaudio-utils sox
)

# "build": only what the builds need; "run": the rest (Wine and the 32-bit route); default both.
# The test command installs the second part while it builds.
case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  *) echo "usage: $0 [build|run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The shipped exe is 32-bit: its route (wine32 under QEMU user emulation) has its own script.
[ "${1:-all}" = build ] || "$(dirname "$0")/setup-i386.sh"
