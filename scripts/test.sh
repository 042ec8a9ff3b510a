#!/usr/bin/env bash
# Installs what is missing, builds torvane with every test, benchmark and the renderer, and
# its Windows and web builds, and runs every test: the end-to-end ones under Xvfb (the page's in
# Chromium, the Windows program's under Wine), the install and package checks, and the Windows
# and WebAssembly builds' unit tests under Wine and node. Nothing is skipped: configuring fails
# if a dependency is missing. Last, the artifacts just tested are gathered into dist/ as a release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program test
scripts/build-windows.sh -DTORVANE_TESTS=ON -DTORVANE_REQUIRE_ALL=ON
ctest --test-dir build-windows -L unit --output-on-failure -j"$(nproc)"
# The web page that the browser's scenarios open, and the unit tests built for WebAssembly.
scripts/build-web.sh unit
# The end-to-end scenarios run on a Windows desktop too: the Windows program under Wine.
cmake -S . -B build -DTORVANE_TESTS=ON -DTORVANE_BENCH=ON -DTORVANE_RENDERER=ON -DTORVANE_REQUIRE_ALL=ON \
  -DTORVANE_WINDOWS_BUILD="$PWD/build-windows" >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
ctest --test-dir build-web/unit --output-on-failure -j"$(nproc)"
scripts/robustness.sh
# The release of what was just built and tested: no second build (scripts/release.sh).
scripts/release.sh --collect
