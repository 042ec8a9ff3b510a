#!/usr/bin/env bash
# scripts/build-web.sh [unit]
# Builds the program as a web page in build-web/, installing what is missing first:
#   build-web/torvane.html  one file, script, WebAssembly and pictures inlined; works opened from disk
#   build-web/site/         torvane.html, torvane.js and torvane.wasm, for web servers that compress and cache
# With `unit`, also the unit tests for WebAssembly in build-web/unit, which run under node
# (ctest --test-dir build-web/unit).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
out=build-web
# SDL2 and libjpeg-turbo for WebAssembly, kept in the build folder and built once.
prefix=$(scripts/third-party.sh web "$out/third-party" | tail -n 1)
configure=(cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DTORVANE_THIRD_PARTY="$prefix"
           -DTORVANE_BENCH=OFF -DTORVANE_RENDERER=OFF)
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

"${configure[@]}" -S . -B "$out" -DTORVANE_TESTS=OFF >/dev/null
cmake --build "$out" -j"$jobs" --target torvane torvane_single
if [ "${1:-}" = unit ]; then
  # The tests end scripted runs by throwing, which needs a build of its own (see CMakeLists.txt).
  "${configure[@]}" -S . -B "$out/unit" -DTORVANE_TESTS=ON -DTORVANE_REQUIRE_ALL=ON >/dev/null
  cmake --build "$out/unit" -j"$jobs" --target unit_tests
fi
echo "$out/torvane.html and $out/site/"
