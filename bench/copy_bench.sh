#!/usr/bin/env bash
# Compares a silent installation that copies a tree with `cp -r` of the same
# tree, in one run: 2000 small files in 20 folders (ADRCOPY, one item per
# folder) and 20 files of 5 MB (SUBCOPY), without the detailed listing.
#
# The run's first progress line pauses 1500 ms on purpose. That pause and the
# program's start-up are taken out by timing, in every round, the same
# installation with an empty script as well: ours = full run - empty run.
# Every round removes the destinations first (not timed) and checks that both
# copies hold the same bytes. Prints the medians of wall and CPU time and the
# ratio ours / cp -r (below 1 means we are faster).
#
# Usage: bench/copy_bench.sh [ROUNDS] (default 7). Builds the program in
# Release into build-bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-7}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target instalator >/dev/null

work="$(realpath "$build")/copy-bench"
data="$work/full/data"
if [ ! -f "$work/.made" ]; then
  rm -rf "$work"
  mkdir -p "$work/full" "$work/empty"
  /usr/bin/python3 - "$data" <<'PY'
import os, random, sys
random.seed(11)
root = sys.argv[1]
for d in range(1, 21):
    folder = os.path.join(root, "small", f"d{d:02}")
    os.makedirs(folder)
    for f in range(1, 101):
        with open(os.path.join(folder, f"f{f:03}.txt"), "wb") as out:
            out.write(random.randbytes(random.randint(200, 8000)))
os.makedirs(os.path.join(root, "big"))
for f in range(1, 21):
    with open(os.path.join(root, "big", f"f{f:02}.bin"), "wb") as out:
        out.write(random.randbytes(5 * 1024 * 1024))
PY
  touch "$work/.made"
fi

# The definition files: the full script and the same installation without
# a single step.
head="[SETUP]
INST_MOD=111
INSTALACIA=1
[INSTAL_1]
NAZOV=Copy bench
SHOW_CI=1
SHOW_CS=0"
{
  echo "$head"
  echo "CESTA_INSTALL=$work/out-ours"
  echo "DIR_MADE=1"
  echo "DIRMD_CI_1=big"
  echo "SUBCOPY=20"
  for f in $(seq 1 20); do
    printf 'SC_ZDROJ_%d=data\\big\\f%02d.bin\nSC_CIEL_CI_%d=big\\f%02d.bin\n' "$f" "$f" "$f" "$f"
  done
  echo "ADRCOPY=20"
  for d in $(seq 1 20); do
    printf 'AC_ZDROJ_%d=data\\small\\d%02d\\\nAC_CIEL_CI_%d=small\\d%02d\n' "$d" "$d" "$d" "$d"
  done
} >"$work/full/instalator.INI"
{
  echo "$head"
  echo "CESTA_INSTALL=$work/out-empty"
} >"$work/empty/instalator.INI"
cp "$build/instalator" "$work/full/instalator"
cp "$build/instalator" "$work/empty/instalator"

# Silent mode on the console, questions answered No, the log kept aside;
# a runtime folder of its own, so that no other installer or module running
# on the machine holds the markers the program checks at start.
mkdir -p -m 0700 "$work/run"
export PARELIA_UI=console PARELIA_LOG="$work/instalator.log" XDG_RUNTIME_DIR="$work/run"
unset DISPLAY WAYLAND_DISPLAY

. bench/timing.sh

full=(); empty=(); ref=(); full_cpu=(); empty_cpu=(); ref_cpu=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/out-ours" "$work/out-empty" "$work/out-cp"
  # Each command starts with nothing left to write back, so that none pays
  # for the other's dirty pages; which copy goes first alternates, since the
  # first to make files right after a deletion pays for finding free inodes.
  sync
  read -r w c < <(measure "$work/empty/instalator" 111); empty+=("$w"); empty_cpu+=("$c")
  for turn in $((i % 2)) $((1 - i % 2)); do
    sync
    if [ "$turn" = 0 ]; then
      read -r w c < <(measure "$work/full/instalator" 111); full+=("$w"); full_cpu+=("$c")
    else
      read -r w c < <(measure cp -r "$data" "$work/out-cp"); ref+=("$w"); ref_cpu+=("$c")
    fi
  done
  diff -r "$work/out-ours" "$work/out-cp" >/dev/null || { echo "bench: the copies differ"; exit 1; }
done
rm -rf "$work/out-ours" "$work/out-empty" "$work/out-cp"

# Medians of each, then ours = full - empty: a single round's difference of
# two whole runs is too noisy on a shared machine.
printf '%-5s %10s %10s %10s %10s %8s\n' "ms" "full run" "empty run" "ours" "cp -r" "ratio"
row 'full[@]' 'empty[@]' 'ref[@]' wall
row 'full_cpu[@]' 'empty_cpu[@]' 'ref_cpu[@]' cpu
echo "(medians of $rounds rounds; ours = full - empty; ratio = ours / cp -r, below 1 means we are faster)"
