#!/usr/bin/env bash
# The shipped exe stays lean: no debug sections in it, its debug information in the file its
# debug link names, and the whole file within the size budget.
set -euo pipefail
exe=$1
budget=$((450 * 1024))
size=$(stat -c %s "$exe")
echo "size of $(basename "$exe"): $size bytes ($((size / 1024)) KB), budget $budget bytes (450 KB)"
ok=1
sections=$(i686-w64-mingw32-objdump -h "$exe" | awk '$1 ~ /^[0-9]+$/ {print $2}')
if grep -q '^\.debug' <<<"$sections"; then
  echo "debug sections in the exe: $(grep '^\.debug' <<<"$sections" | tr '\n' ' ')"; ok=0
fi
# The debug link: the file's name, padded to 4 bytes, then the CRC-32 of the file (zlib's, as
# in gzip's trailer).
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! i686-w64-mingw32-objcopy --dump-section .gnu_debuglink="$tmp/link" "$exe" "$tmp/copy.exe" 2>/dev/null; then
  echo "no debug link in the exe"; ok=0
else
  link=$(tr '\0' '\n' <"$tmp/link" | head -n 1)
  debug=$(dirname "$exe")/$link
  if ! i686-w64-mingw32-objdump -h "$debug" 2>/dev/null | grep -q ' \.debug_info '; then
    echo "the debug file $link beside the exe holds no debug information"; ok=0
  elif [ "$(tail -c 4 "$tmp/link" | od -An -tx4)" != "$(gzip -c "$debug" | tail -c 8 | head -c 4 | od -An -tx4)" ]; then
    echo "the debug file $link is not the one the exe was linked with (checksum)"; ok=0
  else
    echo "debug information in $link"
  fi
fi
if [ "$size" -gt "$budget" ]; then echo "over the budget by $((size - budget)) bytes"; ok=0; fi
[ "$ok" -eq 1 ]
