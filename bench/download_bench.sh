#!/usr/bin/env bash
# A 64 MiB download from a local FTP server (pyftpdlib on 127.0.0.1):
# download_bench (Stiahni_subor with the progress page written on every work
# event) against curl fetching the same file, in turns, in one run. Prints
# the median wall time of each whole process and the ratio ours / curl.
# Usage: bench/download_bench.sh [ROUNDS] (default 9).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-9}"
build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target download_bench >/dev/null
command -v curl >/dev/null || { echo "bench: curl is not installed"; exit 1; }

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/srv" "$work/ours" "$work/curl"
head -c $((64 * 1024 * 1024)) /dev/urandom >"$work/srv/big.bin"

/usr/bin/python3 tests/fixtures/ftp_server.py --root "$work/srv" --journal "$work/journal.txt" >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port="$(head -n1 "$work/port")"
[ -n "$port" ] || { echo "bench: the FTP server did not start"; exit 1; }

/usr/bin/python3 - "$rounds" "$work" "$port" "$build/bench/download_bench" <<'PY'
import statistics, subprocess, sys, time, filecmp
rounds, work, port, ours = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
commands = {
    "ours": [ours, f"127.0.0.1:{port}", "big.bin", f"{work}/ours"],
    "curl": ["curl", "-s", "-o", f"{work}/curl/big.bin", f"ftp://qz418276:brelok@127.0.0.1:{port}/big.bin"],
}
times = {name: [] for name in commands}
ratios = []
for r in range(rounds + 1):  # the first round warms up and is not counted
    pair = {}
    for name, command in commands.items():
        start = time.perf_counter()
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pair[name] = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"bench: {name} failed with {done.returncode}")
    if r > 0:
        for name in commands:
            times[name].append(pair[name])
        ratios.append(pair["ours"] / pair["curl"])
for name in commands:
    if not filecmp.cmp(f"{work}/srv/big.bin", f"{work}/{name}/big.bin", shallow=False):
        sys.exit(f"bench: {name} fetched something else")
print(f"64 MiB over FTP from 127.0.0.1, {rounds} rounds, median wall time of the whole process:")
for name in commands:
    print(f"  {name:5} {statistics.median(times[name]) * 1000:8.1f} ms  (min {min(times[name]) * 1000:.1f})")
print(f"  ratio ours / curl: median {statistics.median(ratios):.3f} (min {min(ratios):.3f}, max {max(ratios):.3f})")
PY
