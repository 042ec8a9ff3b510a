#!/usr/bin/env bash
# Installs what is missing, builds torvane and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DTORVANE_TESTS=OFF -DTORVANE_BENCH=OFF >/dev/null
cmake --build build --target torvane -j"$(nproc)"
exec build/torvane
