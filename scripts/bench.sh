#!/usr/bin/env bash
# Builds the x86_64 build and runs the benchmark programs under Wine in a throwaway prefix.
# They print figures; none of them passes or fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64
source scripts/wine-env.sh
trap wine_env_stop EXIT
exe=$PWD/build/win64/program/Dadomat.exe
export DADOMAT_EXE=$exe
# The roll benchmark runs where no Dadomat.wav lies.
(cd "$wine_env_dir" && "$OLDPWD"/scripts/wine64 "$OLDPWD"/build/win64/bench/bench_wurf.exe)
(cd "$wine_env_dir" && "$OLDPWD"/scripts/wine64 "$OLDPWD"/build/win64/bench/bench_neu.exe)
scripts/wine64 build/win64/bench/bench_speichern.exe
scripts/wine64 build/win64/bench/bench_start.exe
scripts/wine64 build/win64/bench/bench_uebergabe.exe "$exe" 30
scripts/wine64 build/win64/bench/bench_postfach_stress.exe
scripts/idle-wakeups.sh "$exe" 20 3
