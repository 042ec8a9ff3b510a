#!/usr/bin/env bash
# Builds torvane and its benchmark, then runs it under a private Xvfb and prints the
# performance figures as Markdown on standard output (progress goes to standard error).
# BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
scripts/install-deps.sh >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target torvane torvane_startup_floor torvane_startup_probe torvane_bench -j"$(nproc)" >&2

# -displayfd lets Xvfb pick a free display number, so runs beside other X servers don't collide.
displayfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 200); do
  grep -q '^[0-9][0-9]*$' "$displayfile" && break
  kill -0 "$xvfb" 2>/dev/null || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
grep -q '^[0-9][0-9]*$' "$displayfile" || { echo "bench.sh: Xvfb gave no display number" >&2; exit 1; }

echo "bench.sh: $(uptime)" >&2
DISPLAY=":$(head -n1 "$displayfile")" "$build/bench/torvane_bench" \
  "$build/torvane" "$build/bench/torvane_startup_floor" "$(realpath "$build/bench/libtorvane_startup_probe.so")"
