#!/usr/bin/env bash
# Installs what is missing, builds torvane and runs every test, the end-to-end ones under Xvfb included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DTORVANE_TESTS=ON -DTORVANE_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/robustness.sh
