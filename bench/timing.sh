# Timing helpers shared by the comparison scripts (sourced, not run).

# Runs a command and prints its wall and CPU (user + system) times in
# milliseconds; fails when the command does.
measure() {
  /usr/bin/python3 - "$@" <<'PY'
import os, subprocess, sys, time
before = os.times()
start = time.perf_counter()
subprocess.run(sys.argv[1:], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = (time.perf_counter() - start) * 1000
after = os.times()
cpu = ((after.children_user - before.children_user) + (after.children_system - before.children_system)) * 1000
print(f"{wall:.0f} {cpu:.0f}")
PY
}

# The median of whole milliseconds, rounded to a whole one.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%d\n", ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) + 0.5 }'; }

# One line of a table: the medians of the arrays named $1 (whole runs), $2
# (runs with an empty script) and $3 (the peer), ours = $1 - $2, and the
# ratio ours / peer; $4 labels the line.
row() {
  local f e r
  f=$(median "${!1}"); e=$(median "${!2}"); r=$(median "${!3}")
  printf '%-5s %10s %10s %10s %10s %8s\n' "$4" "$f" "$e" "$((f - e))" "$r" \
    "$(/usr/bin/python3 -c "print(f'{($f - $e) / max($r, 1):.2f}')")"
}
