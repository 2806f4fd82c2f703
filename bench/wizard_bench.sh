#!/usr/bin/env bash
# The wizard's speed: the time to build each page (goal: under 5 ms), and
# the time from starting the program to its welcome page on a virtual
# display (goal: under 1 s). Usage: bench/wizard_bench.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" -j2 --target wizard_bench instalator >/dev/null

echo "== Page build time (real files in a temporary folder)"
"$build/bench/wizard_bench" --benchmark_min_time=0.2 2>/dev/null | grep -E "^(Benchmark|BuildPage)"

echo
echo "== Program start to welcome page shown (virtual display, 5 runs)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/tmp" "$work/run"
cp "$build/instalator" "$build/parelia-window.so" "$work/prog/"
printf '[SETUP]\r\nINST_MOD=10\r\nINSTALACIE=3\r\nNAZOV_OKNA=Meranie\r\nNAZOV_SW=Parelia\r\nPOPIS_SW=Vitajte.\r\n[INSTAL_1]\r\nNAZOV=A\r\n[INSTAL_2]\r\nNAZOV=B\r\n[INSTAL_3]\r\nNAZOV=C\r\n' \
  > "$work/prog/instalator.INI"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c '
  work=$1
  # Keeps the display from resetting between the runs.
  xdotool search --name nothing-at-all >/dev/null 2>&1 || true
  for run in 1 2 3 4 5; do
    rm -rf "$work/tmp/"* "$work/run/"*
    start=$(date +%s%N)
    TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" PARELIA_LOG="$work/run.log" "$work/prog/instalator" & pid=$!
    # Shown: the window is mapped and the browser has been handed the welcome page.
    until xdotool search --onlyvisible --name "Meranie ver.:10" >/dev/null 2>&1 &&
          grep -rqs "http://i1/" "$work/tmp"; do
      sleep 0.01
      [ $(( ($(date +%s%N) - start) / 1000000 )) -gt 30000 ] && break
    done
    end=$(date +%s%N)
    echo "run $run: $(( (end - start) / 1000000 )) ms"
    kill -TERM "$pid"; wait "$pid" || true
  done' bench "$work"
