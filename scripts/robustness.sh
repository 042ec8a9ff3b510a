#!/usr/bin/env bash
# Robustness checks, run by scripts/test.sh after the ordinary tests:
#  1. every unit test (fuzz corpus replay and damaged-picture run included) built with
#     AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan;
#  2. a bounded libFuzzer run of the event fuzzer, built with clang in build-fuzz.
# TORVANE_FUZZ_SECONDS sets the fuzz run's length (default 60). Any failure fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${TORVANE_FUZZ_SECONDS:-60}
jobs=$(nproc)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt

# gcc leaves float-to-integer overflow out of -fsanitize=undefined.
extra=-fsanitize=float-cast-overflow
echo "== sanitizer build (build-asan)"
start=$SECONDS
cmake -S . -B build-asan -DTORVANE_SANITIZE=ON -DTORVANE_BENCH=OFF -DTORVANE_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan -L unit --output-on-failure -j"$jobs"
echo "== sanitizer build and unit tests: $((SECONDS - start)) s"

echo "== fuzz build (build-fuzz, clang)"
start=$SECONDS
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTORVANE_SANITIZE=ON -DTORVANE_FUZZ=ON -DTORVANE_BENCH=OFF -DTORVANE_TESTS=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target torvane_fuzz
# libFuzzer adds what it finds to its first folder: a scratch copy, never the committed corpus.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/corpus/* "$work"/
# A failing input is left as build-fuzz/crash-<hash>; replay it with build-asan/tests/fuzz/fuzz_replay.
build-fuzz/tests/fuzz/torvane_fuzz -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix=build-fuzz/ -print_final_stats=1 "$work" 2>&1 | sed '/^#[0-9]/d'
echo "== fuzz build and run: $((SECONDS - start)) s"
