#!/usr/bin/env bash
# Builds the reader (Release, into build-bench/) and compares it with Info-ZIP
# unzip on the same large archives in one run: an imploded and a shrunk
# package of about 40 MB (synthetic records and system libraries), made by
# parelia-pack. Prints the best-of-N wall and CPU times and the ratio
# ours / unzip (below 1 means we are faster), then the in-memory decoder
# benchmarks. Usage: bench/unzip_bench.sh [ROUNDS] (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-7}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target parelia-pack unzip_bench >/dev/null
pack="$build/tools/parelia-pack"
command -v unzip >/dev/null || { echo "bench: Info-ZIP unzip is not installed"; exit 1; }

data="$build/bench-data"
mkdir -p "$data"
if [ ! -f "$data/records.csv" ]; then
  /usr/bin/python3 - "$data/records.csv" <<'PY'
import random, sys
random.seed(7)
words = "faktura dodavka sklad cena mnozstvo zakaznik objednavka polozka datum stav platba mena".split()
with open(sys.argv[1], "w") as f:
    for i in range(400000):
        f.write(f"{i};{random.choice(words)};{random.choice(words)} {random.randint(1, 99999)};"
                f"{random.random() * 1000:.2f};2026-{random.randint(1, 12):02d}-{random.randint(1, 28):02d}\r\n")
PY
  /usr/bin/python3 - "$data/libraries.bin" <<'PY'
import glob, sys
left = 24000000
with open(sys.argv[1], "wb") as out:
    for path in sorted(glob.glob("/usr/lib/x86_64-linux-gnu/*.so*") + glob.glob("/usr/lib/*.so*")):
        if left <= 0:
            break
        try:
            with open(path, "rb") as f:
                chunk = f.read(left)
        except OSError:
            continue
        out.write(chunk)
        left -= len(chunk)
PY
fi
for method in implode shrink; do
  [ -f "$data/$method.zip" ] ||
    "$pack" create -m "$method" "$data/$method.zip" "$data/records.csv" "$data/libraries.bin" >/dev/null
done

# Runs a command and prints "wall_ms cpu_ms".
measure() {
  /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
start = time.perf_counter()
before = os.times()
subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
after = os.times()
wall = (time.perf_counter() - start) * 1000
cpu = ((after.children_user - before.children_user) + (after.children_system - before.children_system)) * 1000
print(f"{wall:.0f} {cpu:.0f}")
PY
}

out="$build/bench-out"
printf '%-8s %10s %10s %10s %10s %8s %8s\n' archive ours_wall unzip_wall ours_cpu unzip_cpu wall cpu
for method in implode shrink; do
  archive="$data/$method.zip"
  best_ours_w=999999; best_ours_c=999999; best_ref_w=999999; best_ref_c=999999
  for ((i = 0; i < rounds; i++)); do
    rm -rf "$out"
    read -r w c < <(measure "$pack" extract "$archive" "$out/ours")
    ((w < best_ours_w)) && best_ours_w=$w; ((c < best_ours_c)) && best_ours_c=$c
    read -r w c < <(measure unzip -qq -o "$archive" -d "$out/ref")
    ((w < best_ref_w)) && best_ref_w=$w; ((c < best_ref_c)) && best_ref_c=$c
    # Both must have written the same bytes.
    for f in records.csv libraries.bin; do cmp -s "$out/ours/$f" "$out/ref/$f" || { echo "bench: $f differs"; exit 1; }; done
  done
  printf '%-8s %8sms %8sms %8sms %8sms %8s %8s\n' "$method" "$best_ours_w" "$best_ref_w" "$best_ours_c" "$best_ref_c" \
    "$(/usr/bin/python3 -c "print(f'{$best_ours_w/$best_ref_w:.2f}')")" \
    "$(/usr/bin/python3 -c "print(f'{$best_ours_c/max($best_ref_c,1):.2f}')")"
done
rm -rf "$out"
echo
"$build/bench/unzip_bench" --benchmark_min_time=0.2
