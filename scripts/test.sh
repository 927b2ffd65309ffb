#!/usr/bin/env bash
# Sets up, builds every preset and runs every test: the x86_64 build first, then its Windows tests
# under Wine with the native build and tests (sanitizers) and the shipped build beside them.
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

check() {  # a build step counts as one check; returns whether it passed
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); return 0; fi
  echo "FAILED: $name"; failed=$((failed + 1)); return 1
}

build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; }

# The builds for Windows are the longest steps, and the Windows tests leave the cores half idle
# (they wait on windows and processes): the x86_64 build comes first, the native build with its
# tests and the shipped build with its checks run beside the x86_64 Windows tests, and the
# shipped exe's second, clean build beside its own end-to-end tests. A step run aside keeps its
# output in a file, printed when it has ended, and its checks and tests count as in the foreground.
aside_dir=$(mktemp -d /tmp/dadomat-aside.XXXXXX)
# Interrupted, the run takes its background steps, displays and Wine servers with it: they are
# all in its process group.
interrupted() {
  trap - INT TERM
  echo "interrupted"
  [ "$(type -t wine_env_stop)" = function ] && wine_env_stop
  kill 0
}
trap interrupted INT TERM
aside() {  # NAME STEP...: runs the step functions in the background; aside_wait NAME ends them
  local name=$1; shift
  : >"$aside_dir/$name.results"
  # The last line tells that every step came to its end: a subshell killed midway leaves a step
  # that wrote no result, and that step counts as failed.
  ( renice -n 5 -p "$BASHPID" >/dev/null; aside_name=$name; for f in "$@"; do "$f"; done
    echo "ended" >>"$aside_dir/$name.results" ) \
    >"$aside_dir/$name.log" 2>&1 &
  eval "aside_pid_$name=$!"
}
aside_wait() {  # NAME: waits for those steps, prints their output, counts their figures
  local pid_var="aside_pid_$1" kind what rest log_before=$log
  wait "${!pid_var}"
  cat "$aside_dir/$1.log"
  while read -r kind what rest; do
    case $kind in
      check) if [ "$what" = ok ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi ;;
      ctest) log=$rest; count "$what"; log=$log_before ;;
      time) times+=("$(printf '%4d s  %s' "$what" "$rest")") ;;
    esac
  done <"$aside_dir/$1.results"
  if ! grep -qx ended "$aside_dir/$1.results"; then
    echo "FAILED: the steps run aside as $1 did not come to their end"; failed=$((failed + 1))
  fi
}
# Within a step run aside: a check, and the step's time.
aside_check() {
  local name=$1; shift
  if "$@"; then echo "check ok $name" >>"$aside_dir/$aside_name.results"; return 0; fi
  echo "FAILED: $name"; echo "check failed $name" >>"$aside_dir/$aside_name.results"; return 1
}
aside_time() { echo "time $((SECONDS - $2)) $1" >>"$aside_dir/$aside_name.results"; }

native_steps() {
  local t0=$SECONDS
  echo "== native build (AddressSanitizer, UBSan)"
  if aside_check "native build" build native; then
    aside_time "native build (aside)" "$t0"; t0=$SECONDS
    ctest --preset native >"$aside_dir/native-ctest.log" 2>&1
    cat "$aside_dir/native-ctest.log"
    echo "ctest build/native $aside_dir/native-ctest.log" >>"$aside_dir/$aside_name.results"
    aside_time "native tests (aside)" "$t0"
  else
    aside_time "native build (aside)" "$t0"
  fi
}
shipped_steps() {
  local t0=$SECONDS
  echo "== shipped build (i686)"
  if aside_check "i686 build" build win32; then
    aside_check "i686 imports" scripts/check-imports.sh build/win32/program/Dadomat.exe
    aside_check "i686 size" scripts/check-size.sh build/win32/program/Dadomat.exe
  fi
  aside_time "i686 build and checks (aside)" "$t0"
}
# One more clean build of the shipped exe in another folder, compared with build/win32.
reproducible_steps() {
  local t0=$SECONDS
  echo "== the shipped exe (i686) once more, built elsewhere"
  aside_check "i686 reproducible" scripts/check-reproducible.sh
  aside_time "i686 reproducibility build (aside)" "$t0"
}

echo "== test build (x86_64)"
step "x86_64 build (Wine installed and its prefixes made beside)"
build win64 &
build_pid=$!
# Once Wine is there, the prefixes and displays are made while the build goes on.
if ! wait "$setup_pid"; then
  cat "$setup_log"; echo "FAILED: setup (Wine and the rest)"; rm -f "$setup_log"
  wait "$build_pid"; exit 1
fi
cat "$setup_log"; rm -f "$setup_log"
times+=("$(printf '%4d s  %s' $((SECONDS - step_start)) "setup (Wine and the rest), beside the x86_64 build")")
prefixes_start=$SECONDS
# Two desktops, so that two test programs run at once, each alone on its own.
export DADOMAT_DESKTOPS=${DADOMAT_DESKTOPS:-2}
source scripts/wine-env.sh
# The prefixes for the shipped exe boot under emulation meanwhile.
wine_env_i386_start
times+=("$(printf '%4d s  %s' $((SECONDS - prefixes_start)) "x86_64 prefixes and displays, beside the x86_64 build")")
if check "x86_64 build" wait "$build_pid"; then
  aside beside native_steps shipped_steps
  step "x86_64 Windows and end-to-end tests (native and i686 builds beside)"
  echo "== test build (x86_64) under Wine"
  ctest --preset win64 -LE e2e-i686 -j "$DADOMAT_DESKTOPS" 2>&1 | tee "$log"
  count build/win64
  step "native and i686 builds, what they took beyond the Windows tests"
  aside_wait beside
  # Which test programs see which sources (scripts/mutate.py), against what the builds linked.
  check "mutation table" python3 scripts/mutate.py --check-table build/native build/win64
  echo "== the shipped exe (i686) end to end, under 32-bit Wine (QEMU user emulation)"
  aside again reproducible_steps
  step "i686 prefixes (rest of their boot under QEMU)"
  wine_env_i386
  step "i686 end-to-end tests (reproducibility build beside)"
  ctest --preset win64 -L e2e-i686 -j "$DADOMAT_DESKTOPS" 2>&1 | tee "$log"
  count build/win64
  step "i686 reproducibility build, what it took beyond the i686 tests"
  aside_wait again
  # After the wait: wine_env_stop waits for every job of this shell.
  wine_env_stop
else
  # Without the Windows tests, the rest still runs.
  aside alone native_steps shipped_steps reproducible_steps
  step "native and i686 builds and checks"
  aside_wait alone
  wine_env_stop
fi

step ""
# A failed build skips the tests: the installs beside it still end before the command does.
wait "$setup_pid" 2>/dev/null || true
rm -rf "$log" "$setup_log" "$aside_dir"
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
