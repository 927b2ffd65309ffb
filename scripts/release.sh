#!/usr/bin/env bash
# Builds the shipped preset and packs dist/Dadomat-<version>.zip: Dadomat.exe, History.txt and
# SHA256SUMS over both. Every entry has the time of the last commit (SOURCE_DATE_EPOCH when set),
# fixed permissions and no extra fields, so the same commit gives the same zip.
# The exe's debug information goes beside the zip, not into it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
version=$(sed -n 's/^project(Dadomat VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt"; exit 1; }

cmake --preset win32 >/dev/null
cmake --build --preset win32
scripts/check-imports.sh build/win32/program/Dadomat.exe
scripts/check-size.sh build/win32/program/Dadomat.exe

stage=$(mktemp -d /tmp/dadomat-release.XXXXXX)
trap 'rm -rf "$stage"' EXIT
cp build/win32/program/Dadomat.exe build/win32/program/History.txt "$stage/"
(cd "$stage" && sha256sum Dadomat.exe History.txt >SHA256SUMS)
chmod 644 "$stage"/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*

mkdir -p dist
zip=dist/Dadomat-$version.zip
rm -f "$zip"
# zip stores local time: UTC, so the archive does not depend on the machine's zone.
(cd "$stage" && TZ=UTC zip -q -X -D "$OLDPWD/$zip" Dadomat.exe History.txt SHA256SUMS)
cp build/win32/program/Dadomat.exe.debug "dist/Dadomat-$version.exe.debug"
echo "release: $zip"
(cd "$stage" && cat SHA256SUMS)
sha256sum "$zip" "dist/Dadomat-$version.exe.debug"
