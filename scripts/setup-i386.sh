#!/usr/bin/env bash
# The route on which the shipped i686 Dadomat.exe runs on these x86_64 machines, which cannot
# execute 32-bit code themselves: 32-bit Wine (wine32:i386, beside wine64) whose i386 ELF
# binaries the kernel hands to QEMU's user-mode emulator through binfmt_misc.
# Called by setup.sh on every run; idempotent. When binfmt_misc cannot be used here it says so
# and returns 0: the 32-bit tests are then reported as skipped, with the reason.
set -euo pipefail

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
as_root() { "${sudo_cmd[@]}" "$@"; }

qemu=/usr/bin/qemu-i386-static
binfmt=/proc/sys/fs/binfmt_misc
# Wine's start makes tens of thousands of mmap calls: bookworm's qemu 7.2 needs over a minute for
# it, the 10.x of bookworm-backports a few seconds. Anything older than 8 is replaced.
qemu_min=1:8

version_of() { dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null | sed -n 's/^install ok installed //p' || true; }

# --- packages -----------------------------------------------------------------------------------
update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture"
  as_root dpkg --add-architecture i386
  update=1
fi
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ "$codename" = bookworm ] &&
   ! grep -qs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  echo "setup: adding the suite bookworm-backports (for qemu-user-static)"
  as_root tee /etc/apt/sources.list.d/dadomat-backports.sources >/dev/null <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  update=1
fi

# qemu first: with its handler registered, the i386 packages' own install scripts can run.
qemu_version=$(version_of qemu-user-static)
qemu_new=0
if [ -z "$qemu_version" ] || dpkg --compare-versions "$qemu_version" lt "$qemu_min"; then
  qemu_new=1
  if [ "$codename" = bookworm ]; then qemu_pkg=qemu-user-static/bookworm-backports; else qemu_pkg=qemu-user-static; fi
fi
wine32_missing=0
[ -n "$(version_of wine32:i386)" ] || wine32_missing=1
if ((qemu_new || wine32_missing)); then update=1; fi
if ((update)); then as_root apt-get update -qq; fi
apt_install() {
  echo "setup: installing $*"
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "$@"
}
if ((qemu_new)); then apt_install "$qemu_pkg"; fi

# --- binfmt_misc: i386 ELF to qemu-i386 -------------------------------------------------------
# The i386 ELF header, as qemu's own registration script matches it (the mask lets the OS/ABI
# byte and the executable-or-shared type vary).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
# P: argv[0] as given (Wine's loader finds itself by it); C: set-uid bits and credentials of the
# binary, not of qemu (implies O: qemu gets the binary as an open file); F: qemu is opened now,
# so it works inside chroots and mount namespaces too.
flags=POCF
entry=$binfmt/qemu-i386
registered() {
  [ -e "$entry" ] && grep -qx enabled "$entry" && grep -qx "interpreter $qemu" "$entry" &&
    grep -qx "flags: $flags" "$entry"
}
cannot() {
  echo "setup: NOTE: binfmt_misc cannot be used on this machine ($1)."
  echo "setup: NOTE: 32-bit programs cannot run here; the tests of the i686 exe will be skipped."
  return 1
}
register_i386() {
  [ -x "$qemu" ] || { cannot "$qemu is missing"; return; }
  if [ ! -e "$binfmt/register" ]; then
    as_root mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || { cannot "it cannot be mounted at $binfmt"; return; }
  fi
  grep -qx enabled "$binfmt/status" 2>/dev/null || { cannot "it is disabled"; return; }
  # A newly installed qemu is a new file: the fixed handler would still open the old one.
  if [ -e "$entry" ] && { ((qemu_new)) || ! registered; }; then
    echo -1 | as_root tee "$entry" >/dev/null 2>&1 || { cannot "the old handler $entry cannot be removed"; return; }
  fi
  if ! registered; then
    echo "setup: registering $qemu for i386 ELF binaries (binfmt_misc, flags $flags)"
    printf ':qemu-i386:M::%s:%s:%s:%s' "$magic" "$mask" "$qemu" "$flags" |
      as_root tee "$binfmt/register" >/dev/null 2>&1 || { cannot "the handler cannot be registered"; return; }
    registered || cannot "the handler did not take"
  fi
}
register_i386 || true

if ((wine32_missing)); then apt_install wine32:i386; fi
