#!/usr/bin/env bash
# The shipped exe must stand alone: it may import only DLLs that every Windows has.
set -euo pipefail
exe=$1
allowed='^(kernel32|user32|gdi32|advapi32|shell32|comctl32|comdlg32|winmm|ole32|oleaut32|msvcrt|msimg32|uxtheme|shlwapi)\.dll$'
dlls=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
bad=$(grep -v -E "$allowed" <<<"$dlls" || true)
echo "imports of $(basename "$exe"): $(tr '\n' ' ' <<<"$dlls")"
if [ -n "$bad" ]; then echo "not a system DLL: $bad"; exit 1; fi
file "$exe" | grep -q 'PE32 executable (GUI) Intel 80386' || { echo "not a 32-bit GUI exe: $(file "$exe")"; exit 1; }
