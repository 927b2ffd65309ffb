#!/usr/bin/env bash
# Sets up, builds every preset and runs every test: native (sanitizers), then under Wine.
# Ends with one line "N passed, M failed" over all of it.
set -uo pipefail
cd "$(dirname "$0")/.."

# Where the time goes: each step's wall time, listed at the end.
times=()
step_start=$SECONDS
step_name=
step() {  # ends the step running and starts the one named $1 (none when empty)
  [ -n "$step_name" ] && times+=("$(printf '%4d s  %s' $((SECONDS - step_start)) "$step_name")")
  step_name=$1 step_start=$SECONDS
}

step "setup (build tools)"
scripts/setup.sh build || exit 1
# Wine, the display tools and the 32-bit route install meanwhile: no build needs them, and
# installing is mostly waiting for the network and the disk.
setup_log=$(mktemp /tmp/dadomat-setup.XXXXXX)
scripts/setup.sh run >"$setup_log" 2>&1 &
setup_pid=$!

passed=0 failed=0 skipped=0
log=$(mktemp /tmp/dadomat-test.XXXXXX)
cases_skipped=()
platform_faults=()

count() {  # adds the figures of a ctest summary in $log; $1: the build folder it ran in
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n 1)
  if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
  local total bad
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$line")
  # CTest counts a skipped test among the passed ones; here it counts as what it is.
  local skip
  skip=$(grep -c -E '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$log" || true)
  passed=$((passed + total - bad - skip)); failed=$((failed + bad)); skipped=$((skipped + skip))
  # A test program whose cases pass but one is skipped passes as a whole; the skipped cases are
  # named here with the reason they gave, so that they are not taken for passes.
  local case
  while read -r case; do
    [ -n "$case" ] && cases_skipped+=("$case")
  done < <(awk '
      /: Skipped$/ { reason = ""; getline reason; next }
      /^\[  SKIPPED \] [A-Za-z_0-9]+\.[A-Za-z_0-9\/]+ \(/ { print $4 ": " reason; reason = "" }
    ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u)
  # Wine's faults that a case expects and marks ("todo_wine: ...") pass with it; they are named
  # here, so that a pass that holds only under Wine is not taken for the real thing.
  while read -r case; do
    [ -n "$case" ] && platform_faults+=("$case")
  done < <(grep -h '^todo_wine: ' "$1/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u)
}

check() {  # a build step counts as one check
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else echo "FAILED: $name"; failed=$((failed + 1)); fi
}

build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }

echo "== native build (AddressSanitizer, UBSan)"
step "native build"
if check "native build" build native; then
  step "native tests"
  ctest --preset native 2>&1 | tee "$log"; count build/native
fi

echo "== shipped build (i686)"
step "i686 build and checks"
if check "i686 build" build win32; then
  check "i686 imports" scripts/check-imports.sh build/win32/program/Dadomat.exe
  check "i686 size" scripts/check-size.sh build/win32/program/Dadomat.exe
fi
# One more clean build of the shipped exe in another folder, compared with build/win32.
step "i686 reproducibility build"
check "i686 reproducible" scripts/check-reproducible.sh

echo "== test build (x86_64) under Wine"
step "x86_64 build"
if check "x86_64 build" build win64; then
  step "setup (Wine and the rest, installed beside the builds)"
  if ! wait "$setup_pid"; then
    cat "$setup_log"; echo "FAILED: setup (Wine and the rest)"; rm -f "$setup_log"; exit 1
  fi
  cat "$setup_log"; rm -f "$setup_log"
  step "x86_64 prefixes and displays"
  # Two desktops, so that two test programs run at once, each alone on its own.
  export DADOMAT_DESKTOPS=${DADOMAT_DESKTOPS:-2}
  source scripts/wine-env.sh
  # The prefixes for the shipped exe boot under emulation meanwhile.
  wine_env_i386_start
  step "x86_64 Windows and end-to-end tests"
  ctest --preset win64 -LE e2e-i686 -j "$DADOMAT_DESKTOPS" 2>&1 | tee "$log"
  count build/win64
  echo "== the shipped exe (i686) end to end, under 32-bit Wine (QEMU user emulation)"
  step "i686 prefixes (rest of their boot under QEMU)"
  wine_env_i386
  step "i686 end-to-end tests"
  ctest --preset win64 -L e2e-i686 -j "$DADOMAT_DESKTOPS" 2>&1 | tee "$log"
  count build/win64
  wine_env_stop
fi

step ""
# A failed build skips the tests: the installs beside it still end before the command does.
wait "$setup_pid" 2>/dev/null || true
rm -f "$log" "$setup_log"
echo "time per step:"
printf '  %s\n' "${times[@]}"
if [ "${#cases_skipped[@]}" -gt 0 ]; then
  echo "cases skipped inside passing test programs (${#cases_skipped[@]}), with their reasons:"
  printf '  %s\n' "${cases_skipped[@]}"
fi
if [ "${#platform_faults[@]}" -gt 0 ]; then
  echo "known faults of the platform, expected and marked by passing cases:"
  printf '  %s\n' "${platform_faults[@]#todo_wine: }" | sort -u
fi
if [ "$skipped" -gt 0 ]; then
  echo "$passed passed, $failed failed, $skipped skipped"
else
  echo "$passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
