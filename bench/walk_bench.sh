#!/usr/bin/env bash
# Compares the folder walks of a silent installation with their peers, in
# one run, on a tree of 20,000 small files in 100 folders:
#   delete  ADRDEL of the whole tree   against rm -r
#   copy    ADRCOPY of every folder    against cp -r
# Both walks hold each folder open and act on its entries relative to it.
# As in copy_bench.sh, start-up and the first progress pause are taken out
# by timing the same installation with an empty script in every round:
# ours = full run - empty run. Every round makes the trees to delete afresh
# (not timed) and checks the results. Prints the medians of wall and CPU
# time and the ratio ours / peer (below 1 means we are faster).
#
# Usage: bench/walk_bench.sh [ROUNDS] (default 7). Builds the program in
# Release into build-bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-7}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target instalator >/dev/null

work="$(realpath "$build")/walk-bench"
data="$work/copy/data"
if [ ! -f "$work/.made" ]; then
  rm -rf "$work"
  mkdir -p "$work/copy" "$work/delete" "$work/empty"
  /usr/bin/python3 - "$data" <<'PY'
import os, random, sys
random.seed(15)
root = sys.argv[1]
for d in range(1, 101):
    folder = os.path.join(root, f"d{d:03}")
    os.makedirs(folder)
    for f in range(1, 201):
        with open(os.path.join(folder, f"f{f:03}.txt"), "wb") as out:
            out.write(random.randbytes(random.randint(0, 2000)))
PY
  touch "$work/.made"
fi

head="[SETUP]
INST_MOD=111
INSTALACIA=1
[INSTAL_1]
NAZOV=Walk bench
SHOW_CI=1
SHOW_CS=0"
{
  echo "$head"
  echo "CESTA_INSTALL=$work/out-ours/"
  echo "ADRCOPY=100"
  for d in $(seq 1 100); do
    printf 'AC_ZDROJ_%d=data\\d%03d\\\nAC_CIEL_CI_%d=d%03d\n' "$d" "$d" "$d" "$d"
  done
} >"$work/copy/instalator.INI"
{
  echo "$head"
  echo "CESTA_INSTALL=$work/unused"
  echo "ADRDEL=1"
  echo "AD_CESTA_1=$work/del-ours"
} >"$work/delete/instalator.INI"
{
  echo "$head"
  echo "CESTA_INSTALL=$work/out-empty"
} >"$work/empty/instalator.INI"
for folder in copy delete empty; do cp "$build/instalator" "$work/$folder/instalator"; done

mkdir -p -m 0700 "$work/run"
export PARELIA_UI=console PARELIA_LOG="$work/instalator.log" XDG_RUNTIME_DIR="$work/run"
unset DISPLAY WAYLAND_DISPLAY

. bench/timing.sh

empty=(); empty_cpu=()
copy=(); copy_cpu=(); cp_ref=(); cp_cpu=()
del=(); del_cpu=(); rm_ref=(); rm_cpu=()
for ((i = 0; i < rounds; i++)); do
  rm -rf "$work/out-ours" "$work/out-empty" "$work/out-cp" "$work/del-ours" "$work/del-rm"
  cp -r "$data" "$work/del-ours"
  cp -r "$data" "$work/del-rm"
  sync
  read -r w c < <(measure "$work/empty/instalator" 111); empty+=("$w"); empty_cpu+=("$c")
  # Which goes first alternates, as the first after a deletion pays for
  # finding free inodes.
  for turn in $((i % 2)) $((1 - i % 2)); do
    sync
    if [ "$turn" = 0 ]; then
      read -r w c < <(measure "$work/delete/instalator" 111); del+=("$w"); del_cpu+=("$c")
      read -r w c < <(measure "$work/copy/instalator" 111); copy+=("$w"); copy_cpu+=("$c")
    else
      read -r w c < <(measure rm -r "$work/del-rm"); rm_ref+=("$w"); rm_cpu+=("$c")
      read -r w c < <(measure cp -r "$data" "$work/out-cp"); cp_ref+=("$w"); cp_cpu+=("$c")
    fi
  done
  [ ! -e "$work/del-ours" ] || { echo "bench: the tree was not deleted"; exit 1; }
  diff -r "$work/out-ours" "$work/out-cp" >/dev/null || { echo "bench: the copies differ"; exit 1; }
done
rm -rf "$work/out-ours" "$work/out-empty" "$work/out-cp"

printf '%-5s %10s %10s %10s %10s %8s\n' "ms" "full run" "empty run" "ours" "rm -r" "ratio"
row 'del[@]' 'empty[@]' 'rm_ref[@]' wall
row 'del_cpu[@]' 'empty_cpu[@]' 'rm_cpu[@]' cpu
printf '%-5s %10s %10s %10s %10s %8s\n' "ms" "full run" "empty run" "ours" "cp -r" "ratio"
row 'copy[@]' 'empty[@]' 'cp_ref[@]' wall
row 'copy_cpu[@]' 'empty_cpu[@]' 'cp_cpu[@]' cpu
echo "(medians of $rounds rounds; ours = full - empty; ratio = ours / peer, below 1 means we are faster)"
