#!/usr/bin/env bash
# Installs what is missing, builds torvane with every test, benchmark and the renderer, and
# runs every test: the end-to-end ones under Xvfb and the install and package checks
# included. Nothing is skipped: configuring fails if a dependency is missing. The Windows
# build's unit tests run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program test
scripts/build-windows.sh -DTORVANE_TESTS=ON -DTORVANE_REQUIRE_ALL=ON
ctest --test-dir build-windows -L unit --output-on-failure -j"$(nproc)"
cmake -S . -B build -DTORVANE_TESTS=ON -DTORVANE_BENCH=ON -DTORVANE_RENDERER=ON -DTORVANE_REQUIRE_ALL=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/robustness.sh
