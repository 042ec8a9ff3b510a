#!/usr/bin/env bash
# Installs what building the program needs, where it is missing, builds torvane and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program
cmake -S . -B build -DTORVANE_TESTS=OFF -DTORVANE_BENCH=OFF -DTORVANE_RENDERER=OFF -DTORVANE_REQUIRE_ALL=OFF >/dev/null
cmake --build build --target torvane -j"$(nproc)"
exec build/torvane
