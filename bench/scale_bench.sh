#!/usr/bin/env bash
# Big packages, many folders and the fixed cost of a start, each against a
# peer in the same run (medians of ROUNDS rounds, ratio ours / peer, below 1
# means we are faster):
#   - packages of 1,250 to 10,000 small entries, stored and imploded,
#     extracted (parelia-pack extract) against `unzip`, and through the
#     installer's unpack path (list, count, clean-up: parelia-pack check)
#     against `unzip` + `rm -r`; the ratio should stay flat as they grow;
#   - DIR_MADE of 5,000 and 20,000 new folders in a silent run (net of the
#     same run without steps) against `xargs mkdir`;
#   - an empty silent run, and `instalator --version` (time and peak memory)
#     against `cp --version`.
# Usage: bench/scale_bench.sh [ROUNDS] (default 5). Builds in Release into
# build-bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target instalator parelia-pack >/dev/null
pack="$(realpath "$build/tools/parelia-pack")"
command -v unzip >/dev/null || { echo "bench: Info-ZIP unzip is not installed"; exit 1; }

work="$(realpath "$build")/scale-bench"
sizes=(1250 2500 5000 10000)
if [ ! -f "$work/.made" ]; then
  rm -rf "$work"
  mkdir -p "$work/files"
  /usr/bin/python3 - "$work/files" <<'PY'
import os, random, sys
random.seed(16)
words = "faktura dodavka sklad cena mnozstvo zakaznik objednavka polozka datum stav".split()
for i in range(1, 10001):
    with open(os.path.join(sys.argv[1], f"f{i:05}.txt"), "w") as f:
        f.write(" ".join(random.choice(words) for _ in range(random.randint(20, 400))) + "\r\n")
PY
  for method in stored implode; do
    for n in "${sizes[@]}"; do
      mapfile -t names < <(seq -f 'f%05g.txt' 1 "$n")
      (cd "$work/files" && "$pack" create -m "$method" "$work/$method-$n.zip" "${names[@]}" >/dev/null)
    done
  done
  touch "$work/.made"
fi

# The silent runs: one with DIR_MADE of N folders, one without steps.
prog="$work/prog"
rm -rf "$prog"
mkdir -p "$prog/empty" "$prog/tmp" "$prog/run"
chmod 0700 "$prog/run"
head="[SETUP]
INST_MOD=111
INSTALACIA=1
[INSTAL_1]
NAZOV=Scale bench
SHOW_CI=1
SHOW_CS=0"
for n in 5000 20000; do
  mkdir -p "$prog/dirs-$n"
  {
    echo "$head"
    echo "CESTA_INSTALL=$work/out/dirs"
    echo "DIR_MADE=$n"
    for ((i = 1; i <= n; i++)); do printf 'DIRMD_CI_%d=d%05d\n' "$i" "$i"; done
  } >"$prog/dirs-$n/instalator.INI"
  cp "$build/instalator" "$prog/dirs-$n/"
done
{ echo "$head"; echo "CESTA_INSTALL=$work/out/empty"; } >"$prog/empty/instalator.INI"
cp "$build/instalator" "$prog/empty/"
seq -f "$work/out/ref/d%05g" 1 20000 >"$work/dirs-20000.txt"
seq -f "$work/out/ref/d%05g" 1 5000 >"$work/dirs-5000.txt"

export PARELIA_UI=console PARELIA_LOG="$prog/instalator.log" XDG_RUNTIME_DIR="$prog/run" TMPDIR="$prog/tmp"
unset DISPLAY WAYLAND_DISPLAY

# Runs a command (stdin, stdout and stderr to /dev/null) and prints its wall
# time in milliseconds with two decimals, or with CPU=1 its CPU time (user +
# system, of all its processes), which a busy shared machine disturbs less;
# fails when the command does.
measure() {
  CPU="${CPU:-0}" /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
before = os.times()
start = time.perf_counter()
subprocess.run(sys.argv[1:], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = (time.perf_counter() - start) * 1000
after = os.times()
cpu = ((after.children_user - before.children_user) + (after.children_system - before.children_system)) * 1000
print(f"{cpu if os.environ['CPU'] == '1' else wall:.2f}")
PY
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { /usr/bin/python3 -c "print(f'{$1 / max($2, 0.01):.2f}')"; }

out="$work/out"
for CPU in 0 1; do
export CPU
[ "$CPU" = 1 ] && kind="CPU" || kind="wall"
echo "Packages of small entries ($kind ms, medians of $rounds rounds)"
printf '%-8s %7s %10s %10s %7s %12s %12s %7s\n' method entries extract unzip ratio unpack_path "unzip+rm" ratio
for method in stored implode; do
  for n in "${sizes[@]}"; do
    archive="$work/$method-$n.zip"
    ours=(); ref=(); path=(); path_ref=()
    for ((i = 0; i < rounds; i++)); do
      rm -rf "$out"; mkdir -p "$out"; sync
      ours+=("$(measure "$pack" extract "$archive" "$out/ours")")
      ref+=("$(measure unzip -qq -o "$archive" -d "$out/ref")")
      diff -r "$out/ours" "$out/ref" >/dev/null || { echo "bench: the extractions differ"; exit 1; }
      rm -rf "$out"; mkdir -p "$out"; sync
      path+=("$(measure "$pack" check "$archive")")
      path_ref+=("$(measure /bin/sh -c 'unzip -qq "$1" -d "$2" && rm -r "$2"' sh "$archive" "$out/ref")")
    done
    e=$(median "${ours[@]}"); r=$(median "${ref[@]}"); p=$(median "${path[@]}"); q=$(median "${path_ref[@]}")
    printf '%-8s %7s %10s %10s %7s %12s %12s %7s\n' "$method" "$n" "$e" "$r" "$(ratio "$e" "$r")" "$p" "$q" "$(ratio "$p" "$q")"
  done
done
echo
done

for CPU in 0 1; do
export CPU
[ "$CPU" = 1 ] && kind="CPU" || kind="wall"
echo "DIR_MADE against xargs mkdir ($kind ms, medians of $rounds rounds; ours = run - empty run)"
printf '%-8s %10s %10s %10s %10s %7s\n' folders run empty ours mkdir ratio
for n in 5000 20000; do
  full=(); empty=(); ref=()
  for ((i = 0; i < rounds; i++)); do
    rm -rf "$out"; mkdir -p "$out/ref"; sync
    empty+=("$(measure "$prog/empty/instalator" 111)")
    full+=("$(measure "$prog/dirs-$n/instalator" 111)")
    [ "$(find "$out/dirs" -mindepth 1 -maxdepth 1 -type d | wc -l)" = "$n" ] || { echo "bench: DIR_MADE made the wrong number of folders"; exit 1; }
    ref+=("$(measure /bin/sh -c 'xargs mkdir <"$1"' sh "$work/dirs-$n.txt")")
  done
  f=$(median "${full[@]}"); e=$(median "${empty[@]}"); r=$(median "${ref[@]}")
  net=$(/usr/bin/python3 -c "print(f'{$f - $e:.2f}')")
  printf '%-8s %10s %10s %10s %10s %7s\n' "$n" "$f" "$e" "$net" "$r" "$(ratio "$net" "$r")"
done
echo
done
export CPU=0
rm -rf "$out"

echo "Start-up (wall, medians of $rounds rounds)"
ver=(); cpv=(); empty=()
for ((i = 0; i < rounds; i++)); do
  ver+=("$(measure "$build/instalator" --version)")
  cpv+=("$(measure cp --version)")
  empty+=("$(measure "$prog/empty/instalator" 111)")
done
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
printf '%-26s %10s %12s\n' "" "ms" "peak KiB"
printf '%-26s %10s %12s\n' "instalator --version" "$(median "${ver[@]}")" "$(peak "$build/instalator" --version)"
printf '%-26s %10s %12s\n' "cp --version" "$(median "${cpv[@]}")" "$(peak cp --version)"
printf '%-26s %10s %12s\n' "empty silent run (111)" "$(median "${empty[@]}")" "$(peak "$prog/empty/instalator" 111)"
echo "--version ratio ours / cp: $(ratio "$(median "${ver[@]}")" "$(median "${cpv[@]}")")"
rm -rf "$prog"
