#!/usr/bin/env bash
# A 64 MiB download cut at 50% and continued, against the same download
# from zero, from a local FTP server (pyftpdlib on 127.0.0.1), in turns, in
# one run. Before each continued run the first half of the file is put where
# a cut transfer leaves it (the hidden partial file beside the target); both
# runs check the file's SHA-256 key, as a package named by a manifest has one.
# Prints the median wall time of each whole process and the ratio
# continued / from zero. Usage: bench/resume_bench.sh [ROUNDS] (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-9}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target download_bench >/dev/null

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/srv" "$work/resumed" "$work/zero"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/srv/big.bin"

/usr/bin/python3 tests/fixtures/ftp_server.py --root "$work/srv" --journal "$work/journal.txt" >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(head -n1 "$work/port")"
[ -n "$port" ] || { echo "bench: the FTP server did not start"; exit 1; }

/usr/bin/python3 - "$rounds" "$work" "$port" "$build/bench/download_bench" <<'PY'
import filecmp, hashlib, os, statistics, subprocess, sys, time
rounds, work, port, ours = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
source = f"{work}/srv/big.bin"
data = open(source, "rb").read()
digest = hashlib.sha256(data).hexdigest()
def prepare(name):
    for leftover in ("big.bin", ".big.bin.part"):
        path = f"{work}/{name}/{leftover}"
        if os.path.exists(path):
            os.remove(path)
    if name == "resumed":
        with open(f"{work}/resumed/.big.bin.part", "wb") as part:
            part.write(data[: len(data) // 2])
    # The partial file and the last run's output reach the disk first, so
    # that neither run pays for the other's write-back.
    os.sync()
times = {"resumed": [], "zero": []}
ratios = []
for r in range(rounds + 1):  # the first round warms up and is not counted
    pair = {}
    for name in times:
        prepare(name)
        start = time.perf_counter()
        done = subprocess.run([ours, f"127.0.0.1:{port}", "big.bin", f"{work}/{name}", digest],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pair[name] = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"bench: {name} failed with {done.returncode}")
        if not filecmp.cmp(source, f"{work}/{name}/big.bin", shallow=False):
            sys.exit(f"bench: {name} fetched something else")
    if r > 0:
        for name in times:
            times[name].append(pair[name])
        ratios.append(pair["resumed"] / pair["zero"])
rests = open(f"{work}/journal.txt").read().split("\n").count("REST")
print(f"64 MiB over FTP from 127.0.0.1, cut at 50%, {rounds} rounds ({rests} continued with REST), median wall time:")
for name in times:
    print(f"  {name:8} {statistics.median(times[name]) * 1000:8.1f} ms  (min {min(times[name]) * 1000:.1f})")
print(f"  ratio continued / from zero: median {statistics.median(ratios):.3f} "
      f"(min {min(ratios):.3f}, max {max(ratios):.3f})")
PY
