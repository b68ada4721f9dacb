#!/usr/bin/env bash
# Builds everything and runs every test: unit tests, the computer player's arena goals, the
# benchmarks, the end-to-end tests under Xvfb, the unit tests again built with AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-asan/), and every file reader under libFuzzer for a bounded
# time (FUZZ_SECONDS each, default 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j 2 -L unit
ctest --output-on-failure -L arena
ctest --output-on-failure -L perf
ctest --output-on-failure -L e2e

# The whole unit-test suite with the sanitizers; any report of either fails the run, leaks too.
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j 2 --target unit_tests rules_tests ai_tests net_tests editor_tests dravik-headless dravik-arena
cd "$root/build-asan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j 2 -L unit

"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
