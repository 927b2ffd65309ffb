#!/usr/bin/env bash
# Two clean builds of the shipped exe from the same sources, in two folders of different names
# and path lengths, must give the same bytes. Prints both SHA-256 sums; exits 1 when they differ.
set -euo pipefail
cd "$(dirname "$0")/.."
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
work=$(mktemp -d /tmp/dadomat-repro.XXXXXX)
trap 'rm -rf "$work"' EXIT

sums=()
for folder in a/src second-build/Dadomat-src; do
  mkdir -p "$work/$folder"
  # The work tree as it is, without build output and git's own files.
  tar -c --exclude=./build --exclude=./dist --exclude=./.git . | tar -x -C "$work/$folder"
  if ! (cd "$work/$folder" && cmake --preset win32 >/dev/null &&
        cmake --build --preset win32 --target Dadomat >"$work/build.log" 2>&1); then
    cat "$work/build.log"; echo "build in $folder failed"; exit 1
  fi
  exe=$work/$folder/build/win32/program/Dadomat.exe
  sums+=("$(sha256sum <"$exe" | cut -d' ' -f1)")
  echo "$(sha256sum <"$exe" | cut -c1-64)  $folder/build/win32/program/Dadomat.exe"
done
if [ "${sums[0]}" != "${sums[1]}" ]; then
  echo "the two builds differ"
  cmp -l "$work/a/src/build/win32/program/Dadomat.exe" \
         "$work/second-build/Dadomat-src/build/win32/program/Dadomat.exe" | head -n 20 || true
  exit 1
fi
echo "reproducible: both builds are byte-identical (two builds in $SECONDS s)"
