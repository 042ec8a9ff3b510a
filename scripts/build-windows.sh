#!/usr/bin/env bash
# scripts/build-windows.sh [CMAKE_OPTION...]
# Cross-builds torvane for 64-bit Windows on Debian 12: installs what is missing, builds SDL2
# and libjpeg-turbo from Debian's own sources once (kept in build-windows/third-party), then
# leaves torvane.exe, torvane-<version>-win64.zip and torvane-<version>-win64-setup.exe in
# build-windows/. Options are handed to CMake (scripts/test.sh turns the tests on).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh program windows
prefix=$(scripts/third-party.sh windows build-windows/third-party | tail -n 1)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DTORVANE_THIRD_PARTY="$prefix" \
  -DTORVANE_TESTS=OFF -DTORVANE_BENCH=OFF -DTORVANE_RENDERER=OFF "$@" >/dev/null
cmake --build build-windows -j"$(nproc)"
