#!/usr/bin/env bash
# Builds torvane and its benchmark, then runs it and prints the performance figures as
# Markdown on standard output (progress goes to standard error). The benchmark starts its
# own private X server. BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
scripts/install-deps.sh >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVANE_BENCH=ON >/dev/null
cmake --build "$build" --target torvane torvane_startup_floor torvane_startup_probe torvane_bench -j"$(nproc)" >&2

echo "bench.sh: $(uptime)" >&2
"$build/bench/torvane_bench" \
  "$build/torvane" "$build/bench/torvane_startup_floor" "$(realpath "$build/bench/libtorvane_startup_probe.so")"

# The Windows program under Wine beside this one, where scripts/build-windows.sh built it and the
# end-to-end scenarios booted a Wine prefix for it (-DTORVANE_WINDOWS_BUILD=build-windows).
if [[ -f build-windows/torvane.exe && -f "$build/wine-prefix/system.reg" ]]; then
  echo
  "$build/bench/torvane_bench" --windows "$build/torvane" "$(realpath build-windows)" "$(realpath "$build/wine-prefix")"
fi
