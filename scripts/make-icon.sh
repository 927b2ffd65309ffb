#!/usr/bin/env bash
# Draws the program's icon, a white die showing five pips, at the sizes Windows asks for, and
# writes resources/Dadomat.ico. Run it again only to change the picture; the .ico is committed.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Drawn once at 256 px on a 256 grid, then scaled down.
convert -size 256x256 xc:none \
  -fill '#2d2d2d' -draw 'roundrectangle 14,14 242,242 40,40' \
  -fill white -draw 'roundrectangle 24,24 232,232 34,34' \
  -fill '#b00020' \
  -draw 'circle 72,72 72,96' -draw 'circle 184,72 184,96' -draw 'circle 128,128 128,152' \
  -draw 'circle 72,184 72,208' -draw 'circle 184,184 184,208' \
  "$tmp/die.png"
for s in 16 24 32 48 64 256; do
  convert "$tmp/die.png" -resize ${s}x${s} -define png:exclude-chunks=date,time "$tmp/die-$s.png"
done
convert "$tmp"/die-16.png "$tmp"/die-24.png "$tmp"/die-32.png "$tmp"/die-48.png "$tmp"/die-64.png \
  "$tmp"/die-256.png "$tmp"/die.ico
# The 64-pixel image is kept PNG-compressed, as the 256 one is (Vista and later read both): as
# a bitmap it took 17 KB of the exe's budget for 4.
python3 - "$tmp"/die.ico "$tmp"/die-64.png resources/Dadomat.ico <<'PY'
import struct, sys
ico = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<HHH', ico, 0)[2]
images = []
for i in range(count):
    w, h, colours, reserved, planes, bits, size, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)
    data = open(sys.argv[2], 'rb').read() if w == 64 else ico[offset:offset + size]
    images.append((w, h, colours, reserved, planes, bits, data))
head, body = struct.pack('<HHH', 0, 1, count), b''
for w, h, colours, reserved, planes, bits, data in images:
    head += struct.pack('<BBBBHHII', w, h, colours, reserved, planes, bits, len(data), 6 + 16 * count + len(body))
    body += data
open(sys.argv[3], 'wb').write(head + body)
PY
echo "wrote resources/Dadomat.ico"
