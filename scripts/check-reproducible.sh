#!/usr/bin/env bash
# The shipped exe of build/win32 and one clean build of the same sources in a folder of another
# name and path length must have the same bytes. Brings build/win32 up to date first (nothing to
# do right after the test command's own build). Prints both SHA-256 sums; exits 1 when they differ.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/dadomat-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT

if ! { cmake --preset win32 >/dev/null && cmake --build --preset win32 --target Dadomat >"$work/build.log" 2>&1; }; then
  cat "$work/build.log"; echo "the build in build/win32 failed"; exit 1
fi
ours=build/win32/program/Dadomat.exe

folder=second-build/Dadomat-src
mkdir -p "$work/$folder"
# The work tree as it is, without build output and git's own files.
tar -c --exclude=./build --exclude=./dist --exclude=./.git . | tar -x -C "$work/$folder"
if ! (cd "$work/$folder" && cmake --preset win32 >/dev/null &&
      cmake --build --preset win32 --target Dadomat >"$work/build.log" 2>&1); then
  cat "$work/build.log"; echo "the clean build in $folder failed"; exit 1
fi
theirs=$work/$folder/build/win32/program/Dadomat.exe

sha256sum "$ours" | sed "s|  .*|  $ours|"
sha256sum "$theirs" | sed "s|  .*|  $folder/build/win32/program/Dadomat.exe|"
if ! cmp -s "$ours" "$theirs"; then
  echo "the two builds differ"
  cmp -l "$ours" "$theirs" | head -n 20 || true
  exit 1
fi
echo "reproducible: build/win32 and a clean build elsewhere are byte-identical (checked in $SECONDS s)"
