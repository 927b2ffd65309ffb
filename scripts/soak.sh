#!/usr/bin/env bash
# Runs the Windows test programs and the shipped exe's end-to-end set N times, each round on new
# Wine prefixes and displays, to find the cases that fail only now and then. With --load every
# core also runs a busy loop for the whole round; with --load-half every other round does
# (the first one loaded). Prints one table: each case that failed at least once (the test
# program's name where it failed outside a case), how often, and its first failure message;
# and each round's time. Exits non-zero when anything failed.
#
#   scripts/soak.sh [-n ROUNDS] [--load | --load-half] [-R REGEX] [--win64-only | --i686-only]
#
# -R selects test programs by name, as ctest -R does (e.g. -R '^e2e_ansicht' for a quick check).
# The builds are made once at the start when missing (win64 with the tests, win32 the shipped exe).
# Every round's ctest logs are kept in the folder named at the start.
set -uo pipefail
cd "$(dirname "$0")/.."

rounds=3 load=none regex= sets="win64 i686"
while [ $# -gt 0 ]; do
  case $1 in
    -n) rounds=$2; shift ;;
    --load) load=all ;;
    --load-half) load=half ;;
    -R) regex=$2; shift ;;
    --win64-only) sets=win64 ;;
    --i686-only) sets=i686 ;;
    -h | --help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -f build/win64/CTestTestfile.cmake ]; then
  cmake --preset win64 >/dev/null && cmake --build --preset win64 || exit 1
fi
if [[ $sets == *i686* ]] && [ ! -f build/win32/program/Dadomat.exe ]; then
  cmake --preset win32 >/dev/null && cmake --build --preset win32 || exit 1
fi

out=$(mktemp -d /tmp/dadomat-soak.XXXXXX)
echo "soak: $rounds rounds, load: $load, programs: ${regex:-all}, sets: $sets; logs in $out"

hogs=()
stop_hogs() {
  local pid
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null; done
  hogs=()
}
trap 'stop_hogs' EXIT
trap 'stop_hogs; exit 130' INT TERM

# One round in a shell of its own, so that each sources wine-env.sh anew: new displays, new
# prefixes, stopped at its end whatever happened.
run_round() {  # $1: the folder for this round's logs
  DADOMAT_DESKTOPS=2 SOAK_DIR=$1 SOAK_REGEX=$regex SOAK_SETS=$sets bash -c '
    source scripts/wine-env.sh >"$SOAK_DIR/wine-env.log" 2>&1
    trap wine_env_stop EXIT
    filter=()
    [ -n "$SOAK_REGEX" ] && filter=(-R "$SOAK_REGEX")
    i686=no
    if [[ $SOAK_SETS == *i686* ]] &&
       ctest --preset win64 -L e2e-i686 "${filter[@]}" -N 2>/dev/null | grep -q "Total Tests: [1-9]"; then
      i686=yes
      wine_env_i386_start >>"$SOAK_DIR/wine-env.log" 2>&1
    fi
    if [[ $SOAK_SETS == *win64* ]]; then
      ctest --preset win64 -LE e2e-i686 "${filter[@]}" -j 2 >"$SOAK_DIR/win64.out" 2>&1
      cp build/win64/Testing/Temporary/LastTest.log "$SOAK_DIR/win64.log" 2>/dev/null
    fi
    if [ $i686 = yes ]; then
      wine_env_i386 >>"$SOAK_DIR/wine-env.log" 2>&1
      ctest --preset win64 -L e2e-i686 "${filter[@]}" -j 2 >"$SOAK_DIR/i686.out" 2>&1
      cp build/win64/Testing/Temporary/LastTest.log "$SOAK_DIR/i686.log" 2>/dev/null
    fi
  '
}

# The failures of one ctest log, one line each: "case<TAB>message". A failed program with no
# failed case gives its own name and its output's last line.
failures() {
  awk '
    function flush() {
      if (name == "") return
      if (!passed) {
        if (ncases == 0) print name "\t" (last != "" ? last : status)
        for (i = 1; i <= ncases; i++) print name ": " cases[i] "\t" (msg[cases[i]] != "" ? msg[cases[i]] : status)
      }
      name = ""; ncases = 0; delete cases; delete msg; last = ""; inout = 0; passed = 0; status = ""
    }
    /^[0-9]+\/[0-9]+ Testing: / { flush(); name = $3; next }
    name == "" { next }
    /^Output:$/ { inout = 1; next }
    /^<end of output>$/ { inout = 0; next }
    !inout && /^Test Passed\.$/ { passed = 1; next }
    !inout && /^Test (Failed|Skipped)/ { status = $0; if ($0 ~ /Skipped/) passed = 1; next }
    !inout && /Timeout|Exception|Child aborted/ { status = $0; next }
    !inout { next }
    /^\[ RUN      \] / { current = $4; collecting = 0; next }
    /: Failure\r?$/ && msg[current] == "" {
      loc = $0; sub(/: Failure\r?$/, "", loc); sub(/.*[\\\/]/, "", loc); msg[current] = loc ":"; collecting = 1; taken = 0; next
    }
    collecting && /^\[  FAILED  \]|^\[       OK \]|: Failure\r?$/ { collecting = 0 }
    collecting && /^Google Test trace:/ { next }
    collecting && /^[A-Za-z]:.*:[0-9]+: / { sub(/^.*[\\\/]/, "") }
    collecting && taken < 6 { sub(/\r$/, ""); if ($0 != "") { msg[current] = msg[current] (taken ? " | " : " ") $0; taken++ } }
    /^\[  FAILED  \] [A-Za-z_0-9\/]+\.[A-Za-z_0-9\/]+ \(/ {
      seen = 0
      for (i = 1; i <= ncases; i++) if (cases[i] == $4) seen = 1
      if (!seen) cases[++ncases] = $4
      next
    }
    { line = $0; sub(/\r$/, "", line); if (line ~ /[^[:space:]]/) last = line }
    END { flush() }
  ' "$1"
}

total_start=$(date +%s)
summary=()
for ((r = 1; r <= rounds; r++)); do
  loaded=no
  if [ "$load" = all ] || { [ "$load" = half ] && [ $((r % 2)) -eq 1 ]; }; then loaded=yes; fi
  dir=$out/round-$r
  mkdir -p "$dir"
  if [ $loaded = yes ]; then
    for ((c = 0; c < $(nproc); c++)); do
      sh -c 'while :; do :; done' &
      hogs+=($!)
    done
  fi
  start=$(date +%s)
  run_round "$dir"
  seconds=$(($(date +%s) - start))
  stop_hogs
  : >"$dir/failures.tsv"
  results=
  for set in win64 i686; do
    [ -f "$dir/$set.log" ] || continue
    failures "$dir/$set.log" >>"$dir/failures.tsv"
    results+=" $set: $(grep -h -E 'tests passed, [0-9]+ tests failed' "$dir/$set.out" | sed 's/ tests passed,/ passed,/')"
    grep -q -E 'tests passed, [0-9]+ tests failed' "$dir/$set.out" || {
      results+=" $set: no summary"
      printf '%s\t%s\n' "ctest ($set)" "no summary; see $dir/$set.out" >>"$dir/failures.tsv"
    }
  done
  line=$(printf 'round %2d  load %-3s  %3d:%02d %s' "$r" "$loaded" $((seconds / 60)) $((seconds % 60)) "$results")
  summary+=("$line")
  echo "$line"
done

total=$(($(date +%s) - total_start))
echo
echo "rounds:"
printf '  %s\n' "${summary[@]}"
echo "total $((total / 60)) min $((total % 60)) s"
echo
cat "$out"/round-*/failures.tsv >"$out/failures.tsv"
if [ ! -s "$out/failures.tsv" ]; then
  echo "no failures in $rounds rounds"
  exit 0
fi
echo "failures in $rounds rounds (count, case, first message):"
awk -F'\t' '
  !($1 in count) { order[++n] = $1; first[$1] = $2 }
  { count[$1]++ }
  END { for (i = 1; i <= n; i++) printf "  %2d  %s\n      %s\n", count[order[i]], order[i], substr(first[order[i]], 1, 300) }
' "$out/failures.tsv"
exit 1
