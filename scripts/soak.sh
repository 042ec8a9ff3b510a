#!/usr/bin/env bash
# Soak run, by hand (not in CI): scripts/soak.sh [SECONDS]   (default 600). See tests/e2e/soak.cpp.
# TORVANE_BIN: the program to soak (default build/torvane); TORVANE_SOAK_SEED repeats a run's input.
set -euo pipefail
cd "$(dirname "$0")/.." && cmake -S . -B build >/dev/null && cmake --build build -j2 --target torvane torvane_soak >/dev/null
exec build/tests/e2e/torvane_soak "${TORVANE_BIN:-build/torvane}" "${1:-600}" ${TORVANE_SOAK_SEED:+"$TORVANE_SOAK_SEED"}
