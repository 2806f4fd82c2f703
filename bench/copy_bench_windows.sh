#!/usr/bin/env bash
# The silent copy bench of bench/copy_bench.sh for the Windows build: the
# same tree (2000 small files in 20 folders by ADRCOPY, 20 files of 5 MB by
# SUBCOPY) copied by instalator.exe 111 under Wine beside Wine's own
# `xcopy /E /I`, in one run. Wine's file system costs the same for both.
# Start-up is taken out of both: ours = full run - run with an empty script,
# xcopy = xcopy run - `cmd /c rem` run. Prints medians and the ratio
# ours / xcopy (below 1 means we are faster). Our copy writes each file
# beside its name, flushes it to the disk and renames it into place, as on
# Linux; xcopy flushes nothing, which weighs most on a busy disk.
#
# Usage: bench/copy_bench_windows.sh [ROUNDS] (default 5). Builds the Windows
# program in Release into build-bench-windows/, or takes the one of the build
# folder named by PARELIA_BENCH_BUILD as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
build="${PARELIA_BENCH_BUILD:-}"
if [ -z "$build" ]; then
  build=build-bench-windows
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-posix.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j2 --target instalator >/dev/null
fi

work="$(realpath "$build")/copy-bench"
data="$work/full/data"
win() { printf 'Z:%s' "${1//\//\\}"; }
if [ ! -f "$work/.made" ]; then
  rm -rf "$work"
  mkdir -p "$work/full" "$work/empty"
  /usr/bin/python3 -c '
import os, random, sys
random.seed(11)
for d in range(1, 21):
    os.makedirs(f"{sys.argv[1]}/small/d{d:02}")
    for f in range(1, 101):
        open(f"{sys.argv[1]}/small/d{d:02}/f{f:03}.txt", "wb").write(random.randbytes(random.randint(200, 8000)))
os.makedirs(f"{sys.argv[1]}/big")
for f in range(1, 21):
    open(f"{sys.argv[1]}/big/f{f:02}.bin", "wb").write(random.randbytes(5 << 20))
' "$data"
  touch "$work/.made"
fi

head=$'[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n[INSTAL_1]\r\nNAZOV=Copy bench\r\nSHOW_CI=1\r\nSHOW_CS=0\r'
{
  echo "$head"
  printf 'CESTA_INSTALL=%s\r\nDIR_MADE=1\r\nDIRMD_CI_1=big\r\nSUBCOPY=20\r\n' "$(win "$work/out-ours")"
  for f in $(seq 1 20); do
    printf 'SC_ZDROJ_%d=data\\big\\f%02d.bin\r\nSC_CIEL_CI_%d=big\\f%02d.bin\r\n' "$f" "$f" "$f" "$f"
  done
  echo $'ADRCOPY=20\r'
  for d in $(seq 1 20); do
    printf 'AC_ZDROJ_%d=data\\small\\d%02d\\\r\nAC_CIEL_CI_%d=small\\d%02d\r\n' "$d" "$d" "$d" "$d"
  done
} >"$work/full/instalator.INI"
{ echo "$head"; printf 'CESTA_INSTALL=%s\r\n' "$(win "$work/out-empty")"; } >"$work/empty/instalator.INI"
cp "$build/instalator.exe" "$work/full/instalator.exe"
cp "$build/instalator.exe" "$work/empty/instalator.exe"

export WINEPREFIX="$work/wine-prefix" PARELIA_LOG="$work/instalator.log"
wine_run="$(pwd)/scripts/wine-run"
run() { "$wine_run" "$@"; }
run cmd /c rem >/dev/null 2>&1  # makes the prefix outside the timing
wineserver -p 60 || true  # one Wine server for every round, as in a user's session

# Wall milliseconds of a command run in folder $1.
measure() {
  local dir="$1"; shift
  /usr/bin/python3 -c '
import subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[2:], cwd=sys.argv[1], check=True, stdin=subprocess.DEVNULL,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(round((time.perf_counter() - start) * 1000))' "$dir" "$@"
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

full=(); empty=(); xcopy=(); blank=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/out-ours" "$work/out-empty" "$work/out-xcopy"
  sync
  empty+=("$(measure "$work/empty" "$wine_run" "$work/empty/instalator.exe" 111)")
  blank+=("$(measure "$work" "$wine_run" cmd /c rem)")
  sync
  full+=("$(measure "$work/full" "$wine_run" "$work/full/instalator.exe" 111)")
  sync
  xcopy+=("$(measure "$work" "$wine_run" xcopy /E /I /Q "$(win "$data")" "$(win "$work/out-xcopy")")")
  diff -r "$work/out-ours" "$work/out-xcopy" >/dev/null || { echo "bench: the copies differ"; exit 1; }
done
rm -rf "$work/out-ours" "$work/out-empty" "$work/out-xcopy"
wineserver -k || true

f=$(median "${full[@]}"); e=$(median "${empty[@]}"); x=$(median "${xcopy[@]}"); b=$(median "${blank[@]}")
printf '%-5s %10s %10s %10s %10s %10s %10s %8s\n' ms "full run" "empty run" ours "xcopy run" "cmd rem" xcopy ratio
printf '%-5s %10s %10s %10s %10s %10s %10s %8s\n' wall "$f" "$e" "$((f - e))" "$x" "$b" "$((x - b))" \
  "$(/usr/bin/python3 -c "print(f'{($f - $e) / max($x - $b, 1):.2f}')")"
echo "(medians of $rounds rounds under Wine; ratio = ours / xcopy, below 1 means we are faster)"
